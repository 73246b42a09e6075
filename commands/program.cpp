#include "commands/program.h"

#include "commands/batch.h"
#include "commands/startup.h"

namespace dorvan {

int runBatchProgram(Session& session, const std::string& executablePath,
                    const std::vector<std::string>& args, const BatchOptions& options) {
    const bool started = startSession(session, executablePath);
    int status = runBatch(session, args, options);
    shutdownSession(session);
    if (!started && status == kExitClean) status = kExitRunErrors;
    return status;
}

bool startInteractive(Session& session, const std::string& executablePath) {
    const bool started = startSession(session, executablePath);
    session.BatchMode = false;
    enablePrivilegesAtStart(session);
    return started;
}

}  // namespace dorvan
