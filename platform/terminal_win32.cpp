/*
 * Answers questions about the terminal from the Windows console API, holding no state between
 * calls.
 */
#include "platform/terminal.h"

#include "platform/handles_win32.h"

namespace dorvan::platform {

namespace {

bool isConsole(DWORD which) {
    DWORD mode = 0;
    // GetConsoleMode fails on a file or a pipe, so its success is the test.
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

}  // namespace

bool standardInputIsTerminal() {
    return isConsole(STD_INPUT_HANDLE);
}

bool standardErrorIsTerminal() {
    return isConsole(STD_ERROR_HANDLE);
}

// The console's input; its output is CONOUT$ (controllingTerminalOutputName).
const char* controllingTerminalName() {
    return "CONIN$";
}

const char* controllingTerminalOutputName() {
    return "CONOUT$";
}

int standardErrorColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) return 80;
    // Both window edges are inclusive: Left 0 and Right 119 make 120 columns.
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? columns : 80;
}

}  // namespace dorvan::platform
