#include "platform/collation.h"

#include <clocale>

#include "platform/handles_win32.h"

namespace dorvan::platform {

using namespace win32;

namespace {

bool plainAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

bool validUtf8(std::string_view s) {
    return s.empty() || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(),
                                              static_cast<int>(s.size()), nullptr, 0) > 0;
}

// "de_DE.UTF-8" -> "de-DE"; "", "C" and "POSIX" -> the invariant locale.
std::wstring windowsLocaleName(std::string_view posix) {
    const size_t end = posix.find_first_of(".@");
    std::string name(posix.substr(0, end));
    if (name.empty() || name == "C" || name == "POSIX") return L"";
    for (char& c : name)
        if (c == '_') c = '-';
    return widen(name);
}

// Case folded by the system's linguistic casing; the text not valid UTF-8 keeps its bytes.
void appendFolded(std::string& out, std::string_view name) {
    const std::wstring wide = widen(name);
    const int n = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING,
                                  wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                  nullptr, 0);
    if (n <= 0) {
        out.append(name);
        return;
    }
    std::wstring lower(static_cast<size_t>(n), L'\0');
    ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING, wide.data(),
                    static_cast<int>(wide.size()), lower.data(), n, nullptr, nullptr, 0);
    out.append(narrow(lower));
}

}  // namespace

struct NameCollator::Impl {
    std::wstring locale;
    bool userDefault = false;
    const wchar_t* name() const { return userDefault ? LOCALE_NAME_USER_DEFAULT : locale.c_str(); }
};

NameCollator::NameCollator(std::string_view locale) : m_impl(std::make_unique<Impl>()) {
    m_impl->locale = windowsLocaleName(locale);
    if (!m_impl->locale.empty() && !::IsValidLocaleName(m_impl->locale.c_str()))
        m_impl->locale.clear();
}

NameCollator::~NameCollator() = default;

// The user's own ordering, as the system's file manager sorts names.
const NameCollator& NameCollator::userLocale() {
    static const NameCollator& collator = []() -> const NameCollator& {
        static NameCollator made("");
        made.m_impl->userDefault = true;
        return made;
    }();
    return collator;
}

void NameCollator::sortKey(std::string_view name, std::string& out) const {
    out = sortKey(name);
}

// The system's sort key, letter case ignored and accents kept (LCMapStringEx with
// NORM_IGNORECASE; SORT_STRINGSORT so that hyphens and apostrophes count). Names whose keys
// are equal but are different files (ignorable characters, another normalisation, bytes
// that are not UTF-8) are kept apart by the folded name after a zero byte, which no key
// holds.
std::string NameCollator::sortKey(std::string_view name) const {
    const std::wstring wide = widen(name);
    constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE | SORT_STRINGSORT;
    std::string key;
    const int n = ::LCMapStringEx(m_impl->name(), kFlags, wide.data(),
                                  static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr, 0);
    if (n > 0) {
        key.resize(static_cast<size_t>(n));
        ::LCMapStringEx(m_impl->name(), kFlags, wide.data(), static_cast<int>(wide.size()),
                        reinterpret_cast<LPWSTR>(key.data()), n, nullptr, nullptr, 0);
        while (!key.empty() && key.back() == '\0') key.pop_back();
    }
    key.push_back('\0');
    if (validUtf8(name))
        appendFolded(key, name);
    else
        key.append(name);
    return key;
}

bool NameCollator::keysAsciiDirectly() const {
    return false;
}

int NameCollator::compare(std::string_view a, std::string_view b) const {
    const std::string ka = sortKey(a), kb = sortKey(b);
    return ka < kb ? -1 : (ka == kb ? 0 : 1);
}

void appendFoldedName(std::string& out, std::string_view name) {
    if (plainAscii(name) || !validUtf8(name)) {
        for (char c : name)
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        return;
    }
    appendFolded(out, name);
}

std::string foldedName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    appendFoldedName(out, name);
    return out;
}

}  // namespace dorvan::platform
