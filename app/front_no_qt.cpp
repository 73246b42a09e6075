/*
 * Ignores argc and argv, since the parsed line is enough here.
 */
#include "app/console_run.h"
#include "app/front_end.h"

namespace dorvan {

int runFrontEnd(const CommandLine& line, int, char**) {
    return runConsoleFrontEnd(line);
}

}  // namespace dorvan
