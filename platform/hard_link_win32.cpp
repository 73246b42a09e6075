#include "platform/hard_link.h"

#include <cerrno>

namespace dorvan::platform {

// NTFS has second names for a file, but the backup of one is made by copying it: the copier
// takes this answer for a file system without them.
int linkBeneath(const ConfinedDir&, std::string_view, std::string_view, const KeepPlace&,
                std::string& keptAs) {
    keptAs.clear();
    return ENOTSUP;
}

}  // namespace dorvan::platform
