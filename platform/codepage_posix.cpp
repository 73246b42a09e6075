#include "platform/codepage.h"

#include <unicode/ucnv.h>

#include <vector>

namespace dorvan::platform {

namespace {

// One ICU converter, closed on every way out.
class Converter {
  public:
    explicit Converter(const char* name) {
        UErrorCode status = U_ZERO_ERROR;
        m_conv = ucnv_open(name, &status);
        if (U_FAILURE(status)) m_conv = nullptr;
    }
    ~Converter() {
        if (m_conv) ucnv_close(m_conv);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    UConverter* get() const { return m_conv; }

  private:
    UConverter* m_conv = nullptr;
};

// The whole text through UTF-16 in one pass; empty when a step fails.
std::string convertWhole(std::string_view text, UConverter* from, UConverter* to) {
    UErrorCode status = U_ZERO_ERROR;
    std::vector<UChar> wide(text.size() * 2 + 1);
    const int32_t wideLength =
        ucnv_toUChars(from, wide.data(), static_cast<int32_t>(wide.size()), text.data(),
                      static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return {};
    std::string out(static_cast<size_t>(wideLength) * 4 + 1, '\0');
    const int32_t outLength = ucnv_fromUChars(to, out.data(), static_cast<int32_t>(out.size()),
                                              wide.data(), wideLength, &status);
    if (U_FAILURE(status)) return {};
    out.resize(outLength);
    return out;
}

// One byte: its own conversion, or the target's substitution byte when it does not map to
// exactly one byte.
char convertByte(char c, UConverter* from, UConverter* to) {
    ucnv_reset(from);
    ucnv_reset(to);
    const std::string one = convertWhole(std::string_view(&c, 1), from, to);
    if (one.size() == 1) return one[0];
    char sub[4] = {};
    int8_t subLength = sizeof sub;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getSubstChars(to, sub, &subLength, &status);
    return U_SUCCESS(status) && subLength == 1 ? sub[0] : '?';
}

}  // namespace

std::string convertSingleByte(std::string_view text, const char* from, const char* to) {
    Converter source(from), target(to);
    // Unknown code pages: the text stays as it is rather than being lost.
    if (!source.get() || !target.get() || text.empty()) return std::string(text);
    std::string out = convertWhole(text, source.get(), target.get());
    if (out.size() == text.size()) return out;
    // A byte without a single-byte counterpart shifted the result: go byte by byte so
    // that every byte keeps its place.
    out.assign(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = convertByte(text[i], source.get(), target.get());
    return out;
}

std::string ansiToOem(std::string_view text) {
    return std::string(text);
}

}  // namespace dorvan::platform
