#pragma once
// A digest of what a file holds: 64 bits that differ, all but certainly, for any two
// different contents. It tells a file only touched (a new time, the same bytes) from one
// edited, without a copy of the old bytes to compare with.

#include <cstdint>
#include <string_view>

#include "platform/confined_dir.h"

namespace dorvan::platform {

// The digest of the regular file at relative below root, resolved as confined_dir.h says.
// Gives 0, or an errno (ENOENT, ELOOP for a link, EISDIR or EINVAL for what is no regular
// file, ENOSYS where digests are not made).
int fileDigest(const ConfinedDir& root, std::string_view relative, uint64_t& digest);

}  // namespace dorvan::platform
