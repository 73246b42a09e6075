#pragma once
// Runs a piece of a test as a user that file permissions bind: root ignores them.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace dorvan::testkit {

inline constexpr uid_t kNobody = 65534;

// Gives fn's result (0..255). As root, fn runs in a child process as nobody, so it must
// touch only what nobody may reach (see openUp) and report through its result; otherwise
// it runs in this process.
inline int runUnprivileged(const std::function<int()>& fn) {
    if (::geteuid() != 0) return fn();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(254);
        ::_exit(fn() & 0xff);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives a path the mode, so the unprivileged part of a test can reach it.
inline void openUp(const std::string& path, mode_t mode = 0777) {
    ::chmod(path.c_str(), mode);
}

}  // namespace dorvan::testkit
