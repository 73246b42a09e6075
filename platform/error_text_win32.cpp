#include "platform/error_text.h"

#include <cerrno>
#include <cstring>

#include "platform/handles_win32.h"

namespace dorvan::platform {

using namespace win32;

namespace {

bool trailingJunk(wchar_t c) {
    return c == L' ' || c == L'.' || c < 0x20 || c == 0x7f;
}

}  // namespace

// The system's own text in the user's language (FormatMessageW) for the Win32 error that
// the code stands for; the C library's for a code that has none.
std::string systemErrorText(int code) {
    const DWORD error = win32From(code);
    if (error != 0) {
        wchar_t* text = nullptr;
        const DWORD n =
            ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (n > 0 && text) {
            std::wstring wide(text, n);
            ::LocalFree(text);
            while (!wide.empty() && trailingJunk(wide.back())) wide.pop_back();
            if (!wide.empty()) return narrow(wide);
        }
    }
    std::string out = std::strerror(code);
    while (!out.empty() && trailingJunk(static_cast<unsigned char>(out.back()))) out.pop_back();
    return out.empty() ? "Unknown error " + std::to_string(code) : out;
}

bool isDiskFull(int code) {
    return code == ENOSPC || win32From(code) == ERROR_HANDLE_DISK_FULL;
}

}  // namespace dorvan::platform
