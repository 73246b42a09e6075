/*
 * Spawns Xvfb, learns its display through a pipe, and runs the current executable a second time as
 * a client of that display. A successful start() has to come before runTests(), because the
 * display text it stores is what the child's environment is built from. The window manager, when
 * one is named, is spawned only once the display is known. Both process ids stay in the object
 * until the destructor ends and reaps the processes.
 */
#include "x_server.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace dorvan::testkit {

namespace {

// How long to wait for Xvfb to report its display before the run is skipped.
constexpr int kStartWaitMs = 30000;

// The end of each folder is clamped to the text's length, so the last one needs no colon: in
// "/usr/bin:/bin" the ends are 8 and 13, then from becomes 14 and the loop stops. Gives an empty
// text when no folder has an executable of that name.
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    while (from <= dirs.size()) {
        const size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::string candidate = dirs.substr(from, to - from) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        from = to + 1;
    }
    return {};
}

// Reads what Xvfb writes to its display descriptor: the display number and a newline.
std::string readDisplay(int fd) {
    std::string text;
    pollfd p{fd, POLLIN, 0};
    // A read may bring only part of the line, so pieces are gathered until the newline. The time
    // limit applies to each wait, not to the whole loop.
    while (text.find('\n') == std::string::npos) {
        const int ready = poll(&p, 1, kStartWaitMs);
        if (ready <= 0) return {};
        char buffer[32];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return {};
        text.append(buffer, static_cast<size_t>(n));
    }
    return ":" + text.substr(0, text.find('\n'));
}

// Gives the exit code, or 128 plus the signal's number as a shell does: a process ended by SIGTERM
// (15) gives 143. A wait interrupted by a signal is taken up again.
int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

bool runningOnXServer() {
    const char* value = std::getenv(kXServerChild);
    return value && *value;
}

XServer::~XServer() {
    // The manager is a client of the server, so it goes first. The checks for a positive id
    // matter: kill() with -1 would signal every process it may reach.
    if (m_windowManager > 0) {
        kill(m_windowManager, SIGTERM);
        waitFor(m_windowManager);
    }
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitFor(m_pid);
}

void XServer::startWindowManager(const std::string& program) {
    const std::string path = findProgram(program);
    if (path.empty()) return;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.push_back(*e);
    env.push_back("DISPLAY=" + m_display);
    // These pointers lead into the strings of env, which must not change or grow from here until
    // the spawn.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = path;
    char* argv[] = {arg0.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&m_windowManager, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        m_windowManager = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The manager takes over the screen's root window before the first window is mapped.
    if (m_windowManager > 0) usleep(500 * 1000);
}

std::string XServer::defaultWindowManager() {
    const char* manager = std::getenv("DORVAN_WINDOW_MANAGER");
    return manager ? manager : "";
}

bool XServer::installed(const std::string& program) {
    return !findProgram(program).empty();
}

std::string XServer::start(const std::string& screen, const std::string& windowManager) {
    const std::string xvfb = findProgram("Xvfb");
    if (xvfb.empty()) return "Xvfb is not installed";
    int fds[2];
    if (pipe(fds) != 0) return std::string("no pipe: ") + std::strerror(errno);
    // The child inherits the pipe's write end under the same number, so the number can be passed
    // as an argument.
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {xvfb,           "-displayfd", fd,    "-screen", "0",
                                     screen + "x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The server's own messages would only clutter the test output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&m_pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy closed, Xvfb holds the write end alone: if it exits early, readDisplay sees
    // the end of the pipe instead of waiting out its time.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        m_pid = -1;
        return "Xvfb could not be started: " + std::string(std::strerror(rc));
    }
    m_display = readDisplay(fds[0]);
    close(fds[0]);
    // The process may still be running here; m_pid keeps it for the destructor to stop.
    if (m_display.empty()) return "Xvfb did not report a display";
    if (!windowManager.empty()) startWindowManager(windowManager);
    return {};
}

int XServer::runTests(const std::string& filter,
                      const std::vector<std::string>& environment) const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        const std::string name = var.substr(0, var.find('='));
        // Dropped so that the values appended below are not second entries beside inherited ones.
        if (name != "DISPLAY" && name != "QT_QPA_PLATFORM" && name != "WAYLAND_DISPLAY")
            env.push_back(var);
    }
    env.push_back("DISPLAY=" + m_display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back(std::string(kXServerChild) + "=1");
    env.insert(env.end(), environment.begin(), environment.end());
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return -1;
    // readlink() writes no terminator, hence the byte held back above.
    self[length] = '\0';
    std::vector<std::string> args = {self, "--gtest_filter=" + filter};
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return waitFor(pid);
}

}  // namespace dorvan::testkit
