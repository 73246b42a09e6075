#pragma once
// A second name for a file below a root: the backup of files that are hard links of each
// other is one file with as many names, as on the source.

#include <string>
#include <string_view>

#include "platform/confined_dir.h"
#include "platform/kept_files.h"

namespace dorvan::platform {

// Makes to, below root, a name of the file at from, below the same root: made under a
// temporary name in to's folder and put in place as a copy is, replacing what stands at to
// (kept at keep first, when it names a root; keptAs then says where). Both paths are
// resolved as confined_dir.h says. Gives 0 or an errno: EXDEV, EPERM, EMLINK or ENOTSUP
// where the file system keeps no second name for a file, and then to is untouched.
int linkBeneath(const ConfinedDir& root, std::string_view from, std::string_view to,
                const KeepPlace& keep, std::string& keptAs);

}  // namespace dorvan::platform
