#pragma once
// Temporary copies a killed run left beside their targets. A copy is made under a name of
// the program's own form (".<name>.dorvan-XXXXXX", six random letters) and renamed over its
// target once complete; a run killed in between leaves it there, and nothing else would
// ever remove it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/confined_dir.h"

namespace dorvan::platform {

// Whether the name has the form of the copier's temporary files and links.
bool isTemporaryCopyName(std::string_view name);
// The name of the file a temporary copy of such a name was to become (".a.txt.dorvan-Xb3k9Q"
// gives "a.txt"; a long name is cut, as the copier cut it).
std::string targetOfTemporaryCopy(std::string_view name);

// Removes from the folder relative below root ("" is root itself) every file or link of
// that form that stands beside the file it was to become (".a.txt.dorvan-Xb3k9Q" beside
// "a.txt") and whose status last changed before the time given, in nanoseconds since 1970 (the
// start of the run that calls it): a copy being written changes all the time, so only what
// an earlier run left is taken. removed receives their names. Gives 0 or the errno of
// opening the folder; a file that cannot be removed stays, unreported.
int removeLeftoverCopies(const ConfinedDir& root, std::string_view relative,
                         int64_t beforeNanoseconds, std::vector<std::string>& removed);

}  // namespace dorvan::platform
