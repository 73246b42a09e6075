#pragma once
// Whether one open folder lies inside another, decided by what each folder is rather than by
// how it is named: two names of one folder (a symbolic link above a root, "..", another
// spelling of its case on a file system that ignores case, a bind mount of a folder that
// lies elsewhere) are the same folder here.

#include "platform/confined_dir.h"

namespace dorvan::platform {

enum class FolderPlace { Apart, Same, Inside };

// Where inner stands to outer: the same folder, inside it (at any depth), or apart. Each
// level above inner is compared with outer by its identity on its file system; a folder
// reached through a bind mount is also compared by its place on the file system it comes
// from, so a bind mount of a folder inside outer lies inside outer.
FolderPlace placeOf(const ConfinedDir& inner, const ConfinedDir& outer);

}  // namespace dorvan::platform
