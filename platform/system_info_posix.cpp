#include "platform/system_info.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/paths.h"

namespace dorvan::platform {

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return {};
}

namespace {

// The program's folder below a base directory of the XDG rules: $variable when it is set to
// an absolute path (a relative one is invalid by those rules and ignored), else fallback
// below the home directory.
std::string xdgProgramDirectory(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    const std::string base = xdg && xdg[0] == kDirSep
                                 ? std::string(xdg)
                                 : withTrailingSeparator(homeDirectory()) + fallback;
    return withTrailingSeparator(base) + "dorvan" + kDirSep;
}

}  // namespace

int32_t GetPlatformId() {
    return 2;
}

int32_t EnablePrivileges() {
    return 0;
}

std::string executablePath() {
    std::vector<char> buffer(256);
    while (true) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

bool directoryWritable(const std::string& directory) {
    // A real file is made and removed: the permission bits alone say nothing about a
    // read-only mount, an ACL or root's rights.
    std::string probe = withTrailingSeparator(directory) + ".dorvan-probe-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

std::string userConfigDirectory() {
    return xdgProgramDirectory("XDG_CONFIG_HOME", ".config");
}

std::string userStateDirectory() {
    return xdgProgramDirectory("XDG_STATE_HOME", ".local/state");
}

std::string currentDirectory() {
    std::vector<char> buffer(256);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

unsigned helperThreadCount() {
    // Asked once: the C library reads the cores online from /sys at every call, and a run
    // asks before each batch of work it shares out.
    static const unsigned count = [] {
        const unsigned cores = std::thread::hardware_concurrency();
        // Past eight the main thread, which takes what they read and made in order, is what
        // a scan or a copy run waits for, and more threads than cores take its core from it
        // (bench/: 8 to 12 or 14 on 15 cores was slower every time).
        return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 8u);
    }();
    return count;
}

}  // namespace dorvan::platform
