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

}  // namespace

struct NameCollator::Impl {
    UCollator* collator = nullptr;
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
}

NameCollator::~NameCollator() {
    if (m_impl->collator) ucol_close(m_impl->collator);
}

const NameCollator& NameCollator::userLocale() {
    static const NameCollator collator(std::setlocale(LC_COLLATE, nullptr) ? std::setlocale(LC_COLLATE, nullptr) : "");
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
    std::string key(static_cast<size_t>(length) * 2 + 16, '\0');
    int32_t keyLength = ucol_getSortKey(m_impl->collator, text, length,
                                        reinterpret_cast<uint8_t*>(key.data()),
                                        static_cast<int32_t>(key.size()));
    if (keyLength > static_cast<int32_t>(key.size())) {
        key.resize(keyLength);
        keyLength = ucol_getSortKey(m_impl->collator, text, length,
                                    reinterpret_cast<uint8_t*>(key.data()), keyLength);
    }
    key.resize(keyLength > 0 ? keyLength - 1 : 0);  // drop the terminating zero byte
    if (!validUtf8(name)) {
        // Replacement characters would make different byte strings equal: keep the bytes.
        key.push_back('\0');
        key.append(name);
    }
    return key;
}

int NameCollator::compare(std::string_view a, std::string_view b) const {
    const std::string ka = sortKey(a), kb = sortKey(b);
    return ka < kb ? -1 : (ka == kb ? 0 : 1);
}

}  // namespace dorvan::platform
