#include "platform/collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <clocale>
#include <vector>

namespace dorvan::platform {

namespace {

// "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" -> the root locale.
std::string icuLocaleName(std::string_view posix) {
    std::string name(posix.substr(0, posix.find_first_of(".@")));
    if (name == "C" || name == "POSIX") return "";
    return name;
}

bool validUtf8(std::string_view s) {
    int32_t i = 0;
    const int32_t n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, n, c);
        if (c < 0) return false;
    }
    return true;
}

// Printable ASCII only: blanks, digits, letters and punctuation, none of them ignorable.
bool plainAscii(std::string_view s) {
    for (char c : s)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

// The full case folding of the text, as UTF-8.
std::string foldedUtf8(const UChar* text, int32_t length) {
    std::vector<UChar> folded(static_cast<size_t>(length) * 3 + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t foldedLength = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()),
                                               text, length, U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) return {};
    std::string out(static_cast<size_t>(foldedLength) * 3 + 1, '\0');
    int32_t outLength = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outLength, folded.data(),
                foldedLength, &status);
    if (U_FAILURE(status)) return {};
    out.resize(outLength);
    return out;
}

}  // namespace

struct NameCollator::Impl {
    UCollator* collator = nullptr;
    // The collation is the untailored one, under which two printable-ASCII names with equal
    // keys differ in letter case only.
    bool plainAsciiExact = false;
};

NameCollator::NameCollator(std::string_view locale) : m_impl(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string name = icuLocaleName(locale);
    m_impl->collator = ucol_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        m_impl->collator = ucol_open("", &status);
    }
    // Secondary strength: letter case is ignored, accents are not.
    ucol_setStrength(m_impl->collator, UCOL_SECONDARY);
    int32_t rulesLength = 0;
    ucol_getRules(m_impl->collator, &rulesLength);
    status = U_ZERO_ERROR;
    m_impl->plainAsciiExact = rulesLength == 0 &&
                              ucol_getAttribute(m_impl->collator, UCOL_ALTERNATE_HANDLING,
                                                &status) == UCOL_NON_IGNORABLE &&
                              U_SUCCESS(status);
}

NameCollator::~NameCollator() {
    if (m_impl->collator) ucol_close(m_impl->collator);
}

const NameCollator& NameCollator::userLocale() {
    const char* locale = std::setlocale(LC_COLLATE, nullptr);
    static const NameCollator collator(locale ? locale : "");
    return collator;
}

std::string NameCollator::sortKey(std::string_view name) const {
    // UTF-8 to UTF-16 on the stack for the usual short names.
    UChar stackBuf[256];
    std::vector<UChar> heapBuf;
    UChar* text = stackBuf;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text, 256, &length, name.data(), static_cast<int32_t>(name.size()), 0xFFFD,
                         nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        heapBuf.resize(length);
        text = heapBuf.data();
        u_strFromUTF8WithSub(text, length, &length, name.data(), static_cast<int32_t>(name.size()),
                             0xFFFD, nullptr, &status);
    }
    // The key is made on the stack too, so that the string holds exactly its bytes: a
    // listing keeps one key per name.
    uint8_t stackKey[512];
    std::vector<uint8_t> heapKey;
    uint8_t* raw = stackKey;
    int32_t keyLength = ucol_getSortKey(m_impl->collator, text, length, raw, sizeof stackKey);
    if (keyLength > static_cast<int32_t>(sizeof stackKey)) {
        heapKey.resize(keyLength);
        raw = heapKey.data();
        keyLength = ucol_getSortKey(m_impl->collator, text, length, raw, keyLength);
    }
    const size_t collationLength = keyLength > 0 ? keyLength - 1 : 0;  // less the closing zero
    // Sort keys contain no zero byte, so what follows a zero byte only tells apart names
    // whose collation keys are equal.
    std::string tail;
    if (!validUtf8(name)) {
        // Replacement characters would make different byte strings equal: keep the bytes.
        tail.assign(name);
    } else if (!(m_impl->plainAsciiExact && plainAscii(name))) {
        // The collation also equates names that differ in ignorable characters (a soft
        // hyphen, a zero-width space, a control character) or in Unicode normalisation;
        // those are different files. The case folding keeps them apart while names that
        // differ in letter case alone stay equal.
        tail = foldedUtf8(text, length);
    } else {
        return std::string(reinterpret_cast<const char*>(raw), collationLength);
    }
    std::string key;
    key.reserve(collationLength + 1 + tail.size());
    key.append(reinterpret_cast<const char*>(raw), collationLength);
    key.push_back('\0');
    key.append(tail);
    return key;
}

int NameCollator::compare(std::string_view a, std::string_view b) const {
    const std::string ka = sortKey(a), kb = sortKey(b);
    return ka < kb ? -1 : (ka == kb ? 0 : 1);
}

}  // namespace dorvan::platform
