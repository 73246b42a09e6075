/*
 * Starts a shell command in a child process on a new pseudo-terminal and drives it from the master
 * side. One loop collects output, types the next answer once its prompt has appeared and watches
 * the deadline; afterwards the child is reaped and its exit status returned.
 */
#include "pseudo_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace dorvan::testkit {

TerminalRun runOnTerminal(const std::string& command,
                          const std::vector<std::pair<std::string, std::string>>& steps,
                          int giveUpSeconds) {
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return {-1, "forkpty failed"};
    if (pid == 0) {
        // execl returns only when it fails; _exit then ends the child without running the exit
        // handlers it inherited from the test program.
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    TerminalRun run{-1, {}};
    size_t step = 0;
    size_t searchFrom = 0;
    const std::time_t giveUp = std::time(nullptr) + giveUpSeconds;
    for (;;) {
        pollfd fd{master, POLLIN, 0};
        // The one-second limit lets the loop reach the deadline check even while the command is
        // silent.
        const int ready = poll(&fd, 1, 1000);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            // The terminal's other side closes when the command and its children have ended.
            if (n <= 0) break;
            run.terminal.append(buffer, static_cast<size_t>(n));
        }
        if (step < steps.size()) {
            const size_t at = run.terminal.find(steps[step].first, searchFrom);
            if (at != std::string::npos) {
                const std::string typed = steps[step].second + "\n";
                if (write(master, typed.data(), typed.size()) < 0) break;
                // The next search starts behind this prompt, so two steps with the same text need
                // it shown twice.
                searchFrom = at + steps[step].first.size();
                ++step;
            }
        }
        if (std::time(nullptr) > giveUp) {
            kill(pid, SIGKILL);
            break;
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    // A command ended by a signal has no exit status and keeps the -1.
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace dorvan::testkit
