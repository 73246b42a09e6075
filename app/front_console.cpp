/*
 * Passes argc and argv on unparsed and returns the resulting status.
 */
#include "app/console_front.h"
#include "app/front_end.h"

namespace dorvan {

int runFrontEnd(int argc, char** argv) {
    return runConsoleFrontEnd(argc, argv);
}

}  // namespace dorvan
