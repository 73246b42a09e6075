/*
 * Wraps batch mode in one call that starts the session, runs the commands, shuts down and settles
 * the exit status; an interactive start ends with the session still open, and the caller shuts it
 * down.
 */
#include "commands/program.h"

#include <optional>

#include "commands/batch.h"
#include "commands/batch_report.h"
#include "commands/startup.h"

namespace dorvan {

int runBatchProgram(Session& session, const std::string& executablePath,
                    const std::vector<std::string>& args, const BatchOptions& options,
                    const BatchOutput* output, ListingsAtEnd listings) {
    std::optional<BatchReport> report;
    // Set up before the start, so that errors startSession logs are reported too.
    if (output) report.emplace(session.log, output->errors, options.verbosity);
    if (output && options.dryRun) session.planOutput = &output->plans;
    // A dry run changes nothing, not even the settings file or the log.
    const bool started =
        startSession(session, executablePath,
                     options.dryRun ? StartWrites::Nothing : StartWrites::SettingsAndLog);
    int status = runBatch(session, args, options, output ? &output->plans : nullptr);
    shutdownSession(session, listings);
    session.planOutput = nullptr;
    // A failed start changes only a clean status; another result of runBatch stands.
    if (!started && status == kExitClean) status = kExitPartial;
    if (report) report->finish(status == kExitPartial);
    return status;
}

bool startInteractive(Session& session, const std::string& executablePath) {
    const bool started = startSession(session, executablePath);
    session.BatchMode = false;
    enablePrivilegesAtStart(session);
    return started;
}

}  // namespace dorvan
