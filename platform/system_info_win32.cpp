#include "platform/system_info.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/handles_win32.h"
#include "platform/paths.h"

namespace dorvan::platform {

using namespace win32;

namespace {

std::string environmentValue(const wchar_t* name) {
    const DWORD n = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    const DWORD m = ::GetEnvironmentVariableW(name, value.data(), n);
    value.resize(m < n ? m : 0);
    return narrow(value);
}

std::string programDirectoryBelow(const wchar_t* variable) {
    std::string base = environmentValue(variable);
    if (base.empty()) base = withTrailingSeparator(homeDirectory()) + "AppData";
    return withTrailingSeparator(base) + "Dorvane" + kDirSep;
}

int32_t enablePrivilege(HANDLE token, const wchar_t* name) {
    TOKEN_PRIVILEGES wanted{};
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!::LookupPrivilegeValueW(nullptr, name, &wanted.Privileges[0].Luid)) return lastErrno();
    // AdjustTokenPrivileges succeeds for a privilege the user lacks; the error tells.
    if (!::AdjustTokenPrivileges(token, FALSE, &wanted, 0, nullptr, nullptr)) return lastErrno();
    return lastErrno();
}

}  // namespace

int32_t GetPlatformId() {
    return kNtFamily;
}

// The backup and restore privileges let the copy read every file and set any owner and
// ACL; the security privilege lets it copy the audit entries. Gives 0 when all three are
// enabled, else the error of the first that is not (a user who lacks them still copies
// what the user may, and is told so).
int32_t EnablePrivileges() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return lastErrno();
    UniqueHandle held(token);
    int32_t first = 0;
    for (const wchar_t* name : {SE_BACKUP_NAME, SE_RESTORE_NAME, SE_SECURITY_NAME}) {
        const int32_t rc = enablePrivilege(token, name);
        if (first == 0) first = rc;
    }
    return first;
}

std::string executablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return shortForm(std::wstring_view(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
}

bool directoryWritable(const std::string& directory) {
    const std::wstring probe = longPath(withTrailingSeparator(directory)) + tempName(L"probe");
    const HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

std::string userConfigDirectory() {
    return programDirectoryBelow(L"APPDATA");
}

std::string homeDirectory() {
    std::string home = environmentValue(L"USERPROFILE");
    if (home.empty()) home = environmentValue(L"HOMEDRIVE") + environmentValue(L"HOMEPATH");
    return home;
}

std::string userStateDirectory() {
    return programDirectoryBelow(L"LOCALAPPDATA");
}

std::string currentDirectory() {
    const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return {};
    std::wstring dir(n, L'\0');
    const DWORD m = ::GetCurrentDirectoryW(n, dir.data());
    dir.resize(m < n ? m : 0);
    return shortForm(dir);
}

unsigned helperThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 8u);
}

}  // namespace dorvan::platform
