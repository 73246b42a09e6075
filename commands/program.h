#pragma once
// The life of the process that every front end shares: start, the hand-over to batch mode,
// the privilege step of an interactive start, and shutdown.

#include <string>
#include <vector>

#include "commands/batch.h"
#include "setfile/session.h"

namespace dorvan {

// A batch run: start, batch mode over args (the arguments after the program name) and
// shutdown. Gives the exit status: batch mode's, and at least 1 when the settings file
// could not be written at start.
int runBatchProgram(Session& session, const std::string& executablePath,
                    const std::vector<std::string>& args, const BatchOptions& options = {});

// The start of an interactive run, up to showing the window: start, BatchMode off and the
// privilege step. Gives false when the settings file could not be written (the user has
// been told; the program can run on). The front end calls shutdownSession when the window
// closes.
bool startInteractive(Session& session, const std::string& executablePath);

}  // namespace dorvan
