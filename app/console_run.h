#pragma once
// The console front end: a batch run in the terminal, or the message that no window can be
// shown without a display.

#include "app/command_line.h"

namespace dorvan {

int runConsoleFrontEnd(const CommandLine& line);

}  // namespace dorvan
