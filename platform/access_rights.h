#pragma once
// Copies owner, group, mode bits, the access and default ACLs and the user.* and security.*
// extended attributes (file capabilities among them) of one file to another. The target's
// attributes of those kinds that the origin lacks are removed; security ones need a
// privileged process, and are passed over where setting them is not permitted.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/confined_dir.h"

namespace dorvan::platform {

// Between two entries below their roots (see confined_dir.h), each reached and changed by
// its descriptor: a symbolic link at any level of either gives ELOOP, and nothing is
// changed through it. Gives 0 or the errno of the step that failed.
int32_t copyAccessRights(const ConfinedDir& fromRoot, std::string_view from,
                         const ConfinedDir& toRoot, std::string_view to);
// The same between two full paths: each one's folder is resolved as the system resolves
// any path, the files themselves as above.
int32_t copyAccessRights(const std::string& from, const std::string& to);

// Whether what copyAccessRights (withOwners) or copyModeBits (without) would give to differs
// from what it has: the mode bits, and with owners the owner, group, access lists and those
// attributes too. Gives 0 or an errno.
int32_t rightsDiffer(const ConfinedDir& fromRoot, std::string_view from, const ConfinedDir& toRoot,
                     std::string_view to, bool withOwners, bool& differ);
// Gives to the mode bits of from, as a copy made by this process gets them: a set-user-ID or
// set-group-ID bit only where to has the owner or group it was set for (setIdCleared says
// when one was left off). Gives 0 or an errno.
int32_t copyModeBits(const ConfinedDir& fromRoot, std::string_view from, const ConfinedDir& toRoot,
                     std::string_view to, bool& setIdCleared);

}  // namespace dorvan::platform
