#include "app/front_end.h"

namespace dorvan {

int runFrontEnd(int, char**) { return 0; }

}  // namespace dorvan
