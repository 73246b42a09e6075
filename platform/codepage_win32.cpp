/*
 * Converts text between Windows code pages, with UTF-16 as the step between. convertSingleByte
 * picks its pages by name and works byte by byte, while ansiToOem and legacyLineAsUtf8 convert a
 * whole text at once.
 */
#include "platform/codepage.h"

#include <cstring>

#include "platform/handles_win32.h"

namespace dorvan::platform {

namespace {

// The Windows code page of a converter name ("windows-1252", "ibm-850", "cp437").
UINT codePageOf(const char* name) {
    // Skips to the first digit, so "windows-1252" gives 1252; a name without digits falls back to
    // the ANSI code page.
    const char* digits = name;
    while (*digits && (*digits < '0' || *digits > '9')) ++digits;
    return *digits ? static_cast<UINT>(std::strtoul(digits, nullptr, 10)) : CP_ACP;
}

std::string convert(std::string_view text, UINT from, UINT to) {
    // The result is as long as the input, and a byte that fails to convert keeps its '?'.
    std::string out(text.size(), '?');
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t wide = 0;
        if (::MultiByteToWideChar(from, 0, &text[i], 1, &wide, 1) != 1) continue;
        char narrowed = 0;
        BOOL lost = FALSE;
        if (::WideCharToMultiByte(to, 0, &wide, 1, &narrowed, 1, nullptr, &lost) == 1)
            out[i] = narrowed;
    }
    return out;
}

}  // namespace

std::string convertSingleByte(std::string_view text, const char* from, const char* to) {
    return convert(text, codePageOf(from), codePageOf(to));
}

// The program's text is UTF-8; the archiver's command line and the list file are read in
// the OEM code page, as a console program reads them.
std::string ansiToOem(std::string_view text) {
    const std::wstring wide = win32::widen(text);
    if (wide.empty()) return {};
    // Called without a buffer, this only measures; the second call fills a string of exactly that
    // size.
    const int n = ::WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                              n, nullptr, nullptr);
    return out;
}

bool legacyLineAsUtf8(std::string_view line, std::string& out) {
    // The strict flag makes the count 0 for malformed UTF-8. Plain ASCII is valid UTF-8 and so is
    // left alone; an empty line is tested first, because its count would be 0 as well.
    if (line.empty() || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, line.data(),
                                              static_cast<int>(line.size()), nullptr, 0) > 0)
        return false;
    const int n =
        ::MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    if (n <= 0) return false;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), wide.data(), n);
    out = win32::narrow(wide);
    return true;
}

}  // namespace dorvan::platform
