#pragma once
// The command line: the options, read with getopt_long, then the command words. What the
// words mean for a batch run (B or S and a set file, the usage message) stays with batch
// mode; this decides only which kind of start they ask for.

#include <string>
#include <vector>

#include "commands/batch.h"

namespace dorvan {

enum class StartKind {
    Help,          // -h, --help: the help on standard output, status 0
    Version,       // --version: the version on standard output, status 0
    UsageError,    // an unknown option, or one that needs a command: error, help, status 2
    Window,        // no words: the main window
    OpenInWindow,  // one word naming an existing file: the window with that set open
    Batch,         // anything else: batch mode over the words
};

struct CommandLine {
    StartKind kind = StartKind::Window;
    std::vector<std::string> words;  // the arguments that are not options, in order
    BatchOptions options;
    std::string error;  // for UsageError: what was wrong, naming the option
};

// argv is left as it is (getopt_long works on a copy), so Qt still sees all of it.
CommandLine parseCommandLine(int argc, char** argv);

// The text of --help.
std::string helpText();
// The text of --version.
std::string versionText();

}  // namespace dorvan
