#pragma once
// The terminals the program talks to: whether the standard streams are connected to one,
// the controlling terminal where questions are asked, and the width of standard error.

namespace dorvan::platform {

// Standard input is a terminal: a person can answer questions there.
bool standardInputIsTerminal();
// Standard error is a terminal: a person reads it as it comes.
bool standardErrorIsTerminal();
// The name under which the process opens its controlling terminal ("/dev/tty"); opening it
// fails when the process has none (cron, a service).
const char* controllingTerminalName();
// The name under which it is opened for writing the questions: the same terminal on
// Linux; on Windows the console's output ("CONOUT$"), its input being "CONIN$".
const char* controllingTerminalOutputName();
// The columns of the terminal on standard error; 80 when it does not say.
int standardErrorColumns();

}  // namespace dorvan::platform
