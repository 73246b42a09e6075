#pragma once
// Real paths: absolute, with every symbolic link and "." or ".." level resolved, to tell
// whether one folder lies inside another however each was named.

#include <string>

#include "platform/confined_dir.h"

namespace dorvan::platform {

// The real path of an open folder, as the system names it now; "" when it cannot say.
std::string realPathOf(const ConfinedDir& folder);
// The real path of path. Where its last levels do not exist (yet), the real path of the
// deepest level that does, followed by the others as written ("." and ".." applied).
std::string realPathOf(const std::string& path);
// True when inner is outer itself or lies below it; both real paths.
bool liesWithin(const std::string& inner, const std::string& outer);

}  // namespace dorvan::platform
