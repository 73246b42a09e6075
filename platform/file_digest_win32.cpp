#include <cerrno>

#include "platform/file_digest.h"

namespace dorvan::platform {

// Not made here yet: a file only touched on one side while the other was edited stays a
// conflict, which loses nothing.
int fileDigest(const ConfinedDir&, std::string_view, uint64_t&) {
    return ENOSYS;
}

}  // namespace dorvan::platform
