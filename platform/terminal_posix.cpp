/*
 * Answers questions about the terminal by asking the system at each call, with nothing cached.
 */
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace dorvan::platform {

bool standardInputIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}
bool standardErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

const char* controllingTerminalName() {
    return "/dev/tty";
}

const char* controllingTerminalOutputName() {
    return controllingTerminalName();
}

int standardErrorColumns() {
    winsize size{};
    // A terminal may report zero columns, so success alone is not enough.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace dorvan::platform
