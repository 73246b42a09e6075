#pragma once
// The front end main() hands over to: the Qt one, or the console one of a build without Qt.

#include "app/command_line.h"

namespace dorvan {

// line is the parsed command line of a Window, OpenInWindow or Batch start; argc and argv
// are the process's own, for the toolkit.
int runFrontEnd(const CommandLine& line, int argc, char** argv);

}  // namespace dorvan
