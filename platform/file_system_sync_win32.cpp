#include "platform/file_system_sync.h"

namespace dorvan::platform {

// Every copy and every replaced file is flushed (FlushFileBuffers) before it takes its
// name, so that nothing is left to flush here; flushing a whole volume needs an
// administrator's handle on it.
int syncFileSystemsOf(const std::vector<std::string>&) {
    return 0;
}

}  // namespace dorvan::platform
