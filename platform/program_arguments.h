#pragma once
// The program's command-line arguments as UTF-8, and a console that shows UTF-8.

#include <string>
#include <vector>

namespace dorvan::platform {

// The arguments main() was given, argv[0] first, as UTF-8: on Linux the bytes as given; on
// Windows the UTF-16 command line (GetCommandLineW) split by the system's rules, so that a
// name outside the ANSI code page arrives whole.
std::vector<std::string> programArguments(int argc, char** argv);

// Makes the console, where there is one, take and show UTF-8 (nothing to do on Linux).
void useUtf8Console();

}  // namespace dorvan::platform
