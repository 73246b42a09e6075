#pragma once
// Runs a shell command with a pseudo-terminal as its controlling terminal, standard input,
// standard output and standard error (the command may redirect them), and plays a person at
// that terminal: when the terminal shows a prompt, the answer is typed.

#include <string>
#include <utility>
#include <vector>

namespace dorvan::testkit {

struct TerminalRun {
    int status;            // the command's exit status; -1 when it did not end by itself
    std::string terminal;  // everything the command wrote to the terminal
};

// Each step is (text the terminal shows, line typed when it shows), in order. A command that
// has not ended after give-up seconds is killed.
TerminalRun runOnTerminal(const std::string& command,
                          const std::vector<std::pair<std::string, std::string>>& steps,
                          int giveUpSeconds = 120);

}  // namespace dorvan::testkit
