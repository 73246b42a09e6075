#pragma once
// The console front end: a batch run in the terminal, or the message that no window can be
// shown without a display.

namespace dorvan {

int runConsoleFrontEnd(int argc, char** argv);

}  // namespace dorvan
