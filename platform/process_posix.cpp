#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace dorvan::platform {

namespace {

// The spawn attributes of the program: a session of its own, so that it is no part of our
// terminal's job control, with no signal blocked and every signal at its default.
class SpawnAttributes {
  public:
    SpawnAttributes() {
        m_ok = posix_spawnattr_init(&m_attr) == 0;
        if (!m_ok) return;
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        m_ok = posix_spawnattr_setsigmask(&m_attr, &none) == 0 &&
               posix_spawnattr_setsigdefault(&m_attr, &all) == 0 &&
               posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                     POSIX_SPAWN_SETSIGDEF) == 0;
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attr); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    bool ok() const { return m_ok; }
    const posix_spawnattr_t* get() const { return &m_attr; }

  private:
    posix_spawnattr_t m_attr;
    bool m_ok = false;
};

// Runs in the intermediate child: starts the program, reports the outcome through the
// pipe and ends at once, leaving the program an orphan that init (or the nearest
// subreaper) reaps. Only posix_spawnp, write and _exit run here: none of them allocates,
// so a lock another thread held at the fork cannot stall the child.
[[noreturn]] void spawnAndLeave(char* const* argv, const SpawnAttributes& attributes,
                                int reportFd) {
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, attributes.get(), argv, environ);
    ssize_t written;
    do {
        written = write(reportFd, &rc, sizeof rc);
    } while (written < 0 && errno == EINTR);
    _exit(0);
}

// Reads the intermediate's report; EPIPE stands for "no report" (it died first).
int readReport(int fd) {
    int rc = EPIPE;
    ssize_t got;
    do {
        got = read(fd, &rc, sizeof rc);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof rc) ? rc : EPIPE;
}

void reap(pid_t pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

// The program is started from a short-lived intermediate child rather than from this
// process: the intermediate spawns it and exits at once, and we wait only for the
// intermediate. The program is then an orphan, which init reaps when it ends, so no
// zombie stays and no SIGCHLD handler or reaper thread is needed. Everything the child
// uses (arguments, attributes) is made before the fork.
int startDetached(std::string_view commandLine) {
    std::vector<std::string> args = splitCommandLine(commandLine);
    if (args.empty() || args[0].empty()) return ENOENT;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    SpawnAttributes attributes;
    if (!attributes.ok()) return ENOMEM;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return errno;

    const pid_t intermediate = fork();
    if (intermediate < 0) {
        const int rc = errno;
        close(report[0]);
        close(report[1]);
        return rc;
    }
    if (intermediate == 0) {
        close(report[0]);
        spawnAndLeave(argv.data(), attributes, report[1]);
    }
    close(report[1]);
    const int rc = readReport(report[0]);
    close(report[0]);
    reap(intermediate);
    return rc;
}

}  // namespace dorvan::platform
