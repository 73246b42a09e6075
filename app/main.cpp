#include <clocale>
#include <iostream>

#include "app/command_line.h"
#include "app/front_end.h"
#include "commands/batch.h"

int main(int argc, char** argv) {
    // Dates, times and name collation follow the user's locale.
    std::setlocale(LC_ALL, "");
    const dorvan::CommandLine line = dorvan::parseCommandLine(argc, argv);
    switch (line.kind) {
        case dorvan::StartKind::Help:
            std::cout << dorvan::helpText() << std::flush;
            return dorvan::kExitClean;
        case dorvan::StartKind::Version:
            std::cout << dorvan::versionText() << std::flush;
            return dorvan::kExitClean;
        case dorvan::StartKind::UsageError:
            std::cerr << "dorvan: " << line.error
                      << "\ndorvan: Try 'dorvan --help' for more information." << std::endl;
            return dorvan::kExitUsage;
        default:
            return dorvan::runFrontEnd(line, argc, argv);
    }
}
