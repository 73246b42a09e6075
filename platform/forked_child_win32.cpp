#include "platform/forked_child.h"

namespace dorvan::platform {

// Windows makes no process by copying another.
bool inForkedChild() {
    return false;
}

unsigned forkDepth() {
    return 0;
}

}  // namespace dorvan::platform
