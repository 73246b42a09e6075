#include <iostream>
#include <string>

#include "app/console_run.h"
#include "commands/program.h"
#include "commands/startup.h"
#include "platform/system_info.h"
#include "ports/console_port.h"

namespace dorvan {

int runConsoleFrontEnd(const CommandLine& line) {
    ConsolePort port;
    Session session(port);
    const std::string executable = platform::executablePath();
    if (line.kind == StartKind::Batch) {
        const BatchOutput output{std::cout, port.lines()};
        return runBatchProgram(session, executable, line.words, line.options, &output);
    }
    startInteractive(session, executable);
    std::cerr << "dorvan: no display is available, so the main window cannot be shown.\n"
                 "A backup set can still be run in batch mode: dorvan B <file.dvk> (Backup) or "
                 "dorvan S <file.dvk> (Synchronize)."
              << std::endl;
    shutdownSession(session);
    return 1;
}

}  // namespace dorvan
