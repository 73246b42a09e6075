#include "platform/program_arguments.h"

// shellapi.h needs what windows.h declares.
#include <windows.h>

#include <shellapi.h>

#include "platform/handles_win32.h"

namespace dorvan::platform {

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(win32::narrow(wide[i]));
    ::LocalFree(wide);
    return out;
}

void useUtf8Console() {
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
}

}  // namespace dorvan::platform
