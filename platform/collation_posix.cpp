#include "platform/collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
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

// A name as UTF-16, on the stack for the usual short names; a byte that is not valid UTF-8
// becomes U+FFFD.
class Utf16 {
  public:
    explicit Utf16(std::string_view name) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t size = static_cast<int32_t>(name.size());
        u_strFromUTF8WithSub(m_text, kStack, &m_length, name.data(), size, 0xFFFD, nullptr,
                             &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            status = U_ZERO_ERROR;
            m_heap.resize(m_length);
            u_strFromUTF8WithSub(m_heap.data(), m_length, &m_length, name.data(), size, 0xFFFD,
                                 nullptr, &status);
        }
        if (U_FAILURE(status)) m_length = 0;
    }
    Utf16(const Utf16&) = delete;
    Utf16& operator=(const Utf16&) = delete;
    const UChar* text() const { return m_heap.empty() ? m_text : m_heap.data(); }
    int32_t length() const { return m_length; }

  private:
    static constexpr int32_t kStack = 256;
    UChar m_text[kStack];
    std::vector<UChar> m_heap;
    int32_t m_length = 0;
};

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

// The bytes ICU writes for a name's collation elements, less the closing zero.
struct IcuKey {
    uint8_t stack[512];
    std::vector<uint8_t> heap;
    const uint8_t* bytes = stack;
    size_t length = 0;
};

void makeIcuKey(const UCollator* collator, const UChar* text, int32_t length, IcuKey& key) {
    int32_t keyLength = ucol_getSortKey(collator, text, length, key.stack, sizeof key.stack);
    if (keyLength > static_cast<int32_t>(sizeof key.stack)) {
        key.heap.resize(keyLength);
        key.bytes = key.heap.data();
        keyLength = ucol_getSortKey(collator, text, length, key.heap.data(), keyLength);
    }
    key.length = keyLength > 0 ? keyLength - 1 : 0;
}

// Under the untailored collation every printable ASCII character is one collation element
// with its own primary weight and the common secondary weight, and no two of them contract.
// The key of such a name is then the characters' primary bytes, the level separator and the
// run of common secondaries, written the way ICU compresses it. Making it here spares the
// general algorithm for the names most trees are made of; the construction checks the result
// against ICU and keeps to ICU where it would differ.
class AsciiKeys {
  public:
    bool usable() const { return m_usable; }

    void learn(const UCollator* collator) {
        for (int c = 0x20; c <= 0x7e; ++c) {
            const UChar text = static_cast<UChar>(c);
            IcuKey key;
            makeIcuKey(collator, &text, 1, key);
            // primary bytes, 01, one common secondary 05
            if (key.length < 3 || key.length > 2 + sizeof m_primary[c] ||
                key.bytes[key.length - 2] != kLevelSeparator ||
                key.bytes[key.length - 1] != kCommonSecondary)
                return;
            m_primaryLength[c] = static_cast<uint8_t>(key.length - 2);
            std::copy(key.bytes, key.bytes + key.length - 2, m_primary[c]);
        }
        m_usable = true;
        // Every pair shows contractions and any compression between neighbours.
        for (int a = 0x20; a <= 0x7e && m_usable; ++a) {
            for (int b = 0x20; b <= 0x7e; ++b) {
                const UChar text[2] = {static_cast<UChar>(a), static_cast<UChar>(b)};
                const char name[2] = {static_cast<char>(a), static_cast<char>(b)};
                IcuKey key;
                makeIcuKey(collator, text, 2, key);
                if (this->key(std::string_view(name, 2)) !=
                    std::string_view(reinterpret_cast<const char*>(key.bytes), key.length)) {
                    m_usable = false;
                    break;
                }
            }
        }
    }

    // The most bytes write() puts out for a name of that length.
    static size_t bound(size_t nameLength) {
        return nameLength * sizeof m_primary[0] + 2 + nameLength / kMaxCommonRun;
    }

    // name: printable ASCII, not empty. Returns the number of bytes written.
    size_t write(std::string_view name, uint8_t* out) const {
        uint8_t* const start = out;
        for (char c : name) {
            const uint8_t* primary = m_primary[static_cast<uint8_t>(c)];
            // Four bytes are copied whatever the length: the unused ones are overwritten
            // by the next character or lie beyond the end.
            std::copy(primary, primary + sizeof m_primary[0], out);
            out += m_primaryLength[static_cast<uint8_t>(c)];
        }
        *out++ = kLevelSeparator;
        // A run of n common secondaries at the end of the level: full steps of 33 as one
        // middle byte each, then the low byte counting the rest.
        size_t rest = name.size() - 1;
        for (; rest >= kMaxCommonRun; rest -= kMaxCommonRun)
            *out++ = kCommonSecondary + kMaxCommonRun - 1;
        *out++ = static_cast<uint8_t>(kCommonSecondary + rest);
        return static_cast<size_t>(out - start);
    }

    std::string key(std::string_view name) const {
        // On the stack, so that the string holds exactly its bytes: a listing keeps one key
        // per name.
        uint8_t stack[1024];
        std::vector<uint8_t> heap;
        uint8_t* out = stack;
        if (bound(name.size()) > sizeof stack) {
            heap.resize(bound(name.size()));
            out = heap.data();
        }
        return std::string(reinterpret_cast<const char*>(out), write(name, out));
    }

  private:
    static constexpr uint8_t kLevelSeparator = 0x01;
    static constexpr uint8_t kCommonSecondary = 0x05;
    static constexpr size_t kMaxCommonRun = 0x21;
    uint8_t m_primary[128][4] = {};
    uint8_t m_primaryLength[128] = {};
    bool m_usable = false;
};

}  // namespace

struct NameCollator::Impl {
    UCollator* collator = nullptr;
    // The collation is the untailored one, under which two printable-ASCII names with equal
    // keys differ in letter case only.
    bool plainAsciiExact = false;
    AsciiKeys asciiKeys;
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
    if (m_impl->plainAsciiExact) m_impl->asciiKeys.learn(m_impl->collator);
}

NameCollator::~NameCollator() {
    if (m_impl->collator) ucol_close(m_impl->collator);
}

const NameCollator& NameCollator::userLocale() {
    const char* locale = std::setlocale(LC_COLLATE, nullptr);
    static const NameCollator collator(locale ? locale : "");
    return collator;
}

void NameCollator::sortKey(std::string_view name, std::string& out) const {
    if (m_impl->plainAsciiExact && m_impl->asciiKeys.usable() && !name.empty() &&
        plainAscii(name)) {
        out.resize(AsciiKeys::bound(name.size()));
        out.resize(m_impl->asciiKeys.write(name, reinterpret_cast<uint8_t*>(out.data())));
        return;
    }
    out = sortKey(name);
}

std::string NameCollator::sortKey(std::string_view name) const {
    const bool ascii = m_impl->plainAsciiExact && plainAscii(name);
    if (ascii && m_impl->asciiKeys.usable() && !name.empty()) {
        return m_impl->asciiKeys.key(name);
    }
    const Utf16 utf16(name);
    const UChar* text = utf16.text();
    const int32_t length = utf16.length();
    // The key is made on the stack too, so that the string holds exactly its bytes: a
    // listing keeps one key per name.
    IcuKey icu;
    makeIcuKey(m_impl->collator, text, length, icu);
    const std::string_view collation(reinterpret_cast<const char*>(icu.bytes), icu.length);
    // Sort keys contain no zero byte, so what follows a zero byte only tells apart names
    // whose collation keys are equal.
    std::string tail;
    if (!validUtf8(name)) {
        // Replacement characters would make different byte strings equal: keep the bytes.
        tail.assign(name);
    } else if (!ascii) {
        // The collation also equates names that differ in ignorable characters (a soft
        // hyphen, a zero-width space, a control character) or in Unicode normalisation;
        // those are different files. The case folding keeps them apart while names that
        // differ in letter case alone stay equal.
        tail = foldedUtf8(text, length);
    } else {
        return std::string(collation);
    }
    std::string key;
    key.reserve(collation.size() + 1 + tail.size());
    key.append(collation);
    key.push_back('\0');
    key.append(tail);
    return key;
}

bool NameCollator::keysAsciiDirectly() const {
    return m_impl->asciiKeys.usable();
}

void appendFoldedName(std::string& out, std::string_view name) {
    const size_t start = out.size();
    bool ascii = true;
    for (char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    if (ascii || !validUtf8(name)) return;
    const Utf16 utf16(name);
    const std::string folded = foldedUtf8(utf16.text(), utf16.length());
    if (folded.empty()) return;
    out.resize(start);
    out.append(folded);
}

std::string foldedName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    appendFoldedName(out, name);
    return out;
}

int NameCollator::compare(std::string_view a, std::string_view b) const {
    const std::string ka = sortKey(a), kb = sortKey(b);
    return ka < kb ? -1 : (ka == kb ? 0 : 1);
}

}  // namespace dorvan::platform
