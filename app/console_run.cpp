/*
 * Runs a batch start in the terminal and gives its exit status or, for a window start without a
 * display, prints a hint and gives the usage status. Both paths work on one Session tied to a
 * ConsolePort.
 */
#include <iostream>
#include <string>

#include "app/console_run.h"
#include "commands/program.h"
#include "commands/startup.h"
#include "platform/stop_signals.h"
#include "platform/system_info.h"
#include "ports/console_port.h"

namespace dorvan {

int runConsoleFrontEnd(const CommandLine& line) {
    ConsolePort port;
    Session session(port);
    const std::string executable = platform::executablePath();
    if (line.kind == StartKind::Batch) {
        // Comes before the run, so that a stop signal can end it with kExitStopped and a message.
        platform::catchStopSignals();
        const BatchOutput output{std::cout, port.lines()};
        // The process ends with the run: its listings need not be freed one by one.
        const int status = runBatchProgram(session, executable, line.words, line.options, &output,
                                           ListingsAtEnd::LeftToTheProcessEnd);
        if (status != kExitStopped) return status;
        const int signal = platform::stopSignal();
        port.lines().line(
            "stopped by " + platform::stopSignalName(signal) + " before the end of the run" +
            (line.options.dryRun ? std::string() : ": what was done is listed in the set file"));
        // By the 128+n of the help text, SIGTERM (15) gives 143.
        return kExitStopped + signal;
    }
    startInteractive(session, executable);
    port.lines().line(
        "no display is available, so the main window cannot be shown; a backup set can still "
        "be run in batch mode: dorvan B <file.dvk> (Backup) or dorvan S <file.dvk> "
        "(Synchronize)");
    // Pairs with startInteractive; the batch path returns without this call.
    shutdownSession(session);
    return kExitUsage;
}

}  // namespace dorvan
