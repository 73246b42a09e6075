/*
 * Sets the locale and the console encoding, rebuilds the arguments as UTF-8 and parses them. Help,
 * version and usage errors are answered here, before any toolkit is started; the other kinds go to
 * the front end, whose status becomes the exit status.
 */
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/front_end.h"
#include "commands/batch.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
    // Dates, times and name collation follow the user's locale.
    std::setlocale(LC_ALL, "");
    dorvan::platform::useUtf8Console();
    // The arguments as UTF-8, whatever the system handed main().
    std::vector<std::string> arguments = dorvan::platform::programArguments(argc, argv);
    std::vector<char*> utf8;
    // These pointers reach into the strings of arguments, so that vector must not change from here
    // on. Both vectors last until main returns, as QApplication needs argv for its whole life.
    for (std::string& argument : arguments) utf8.push_back(argument.data());
    utf8.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    argv = utf8.data();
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
