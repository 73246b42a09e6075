#pragma once
// The life of the process that every front end shares: start, the hand-over to batch mode,
// the privilege step of an interactive start, and shutdown.

#include <iosfwd>
#include <string>
#include <vector>

#include "commands/batch.h"
#include "commands/startup.h"
#include "ports/console_lines.h"
#include "setfile/session.h"

namespace dorvan {

// Where a batch run writes what it tells: the plans of a dry run and the files the verify
// command found (standard output), and its errors and summary (standard error, see
// batch_report.h).
struct BatchOutput {
    std::ostream& plans;
    ConsoleLines& errors;
};

// A batch run: start, batch mode over args (the arguments after the program name and its
// options) and shutdown. Gives the exit status: batch mode's, and at least 1 when the
// settings file could not be written at start. Without output nothing is printed beside
// the port's own messages. The set's listings are freed at the end, or left to the
// process's end (commands/startup.h).
int runBatchProgram(Session& session, const std::string& executablePath,
                    const std::vector<std::string>& args, const BatchOptions& options = {},
                    const BatchOutput* output = nullptr,
                    ListingsAtEnd listings = ListingsAtEnd::Freed);

// The start of an interactive run, up to showing the window: start, BatchMode off and the
// privilege step. Gives false when the settings file could not be written (the user has
// been told; the program can run on). The front end calls shutdownSession when the window
// closes.
bool startInteractive(Session& session, const std::string& executablePath);

}  // namespace dorvan
