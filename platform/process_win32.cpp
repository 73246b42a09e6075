#include "platform/process.h"

#include <cerrno>

#include "platform/handles_win32.h"

namespace dorvan::platform {

using namespace win32;

// The command line is handed to CreateProcessW as it is written: the program splits it
// itself by the rules of splitCommandLine, as every Windows program does. It runs without
// a console window of its own and in a process group of its own, and is not waited for.
int startDetached(std::string_view commandLine) {
    if (splitCommandLine(commandLine).empty()) return ENOENT;
    std::wstring line = widen(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                          CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT,
                          nullptr, nullptr, &startup, &process))
        return lastErrno();
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return 0;
}

}  // namespace dorvan::platform
