#include "app/console_run.h"
#include "app/front_end.h"

namespace dorvan {

int runFrontEnd(int argc, char** argv) {
    return runConsoleFrontEnd(argc, argv);
}

}  // namespace dorvan
