#pragma once
// Files kept aside instead of being replaced or deleted: moved by a rename, never copied,
// into a place below a root (the root of the file itself, or another root on the same file
// system), and the removal of a kept tree when its time is over. Paths are resolved as
// confined_dir.h says: a symbolic link at any level of a folder is refused (ELOOP); a link
// standing as the file itself is moved as the link, its target untouched. Every function
// gives 0 or an errno.

#include <string>
#include <string_view>

#include "platform/confined_dir.h"

namespace dorvan::platform {

// Where a file is to be kept: a native path below a root. No root: nothing is kept.
struct KeepPlace {
    const ConfinedDir* root = nullptr;
    std::string path;
};

// Moves the file at relative below root to place, making the folders of place.path first.
// A place already taken is never replaced: the first free of "name (2).ext", "name (3).ext"
// ... is taken instead, and keptAs receives the path used below place.root. ENOENT when no
// file is at relative, EISDIR for a folder there, EXDEV when place is on another file
// system; with refuseReadOnly, EACCES for a file whose owner-write bit is clear (as a
// deletion refuses it). The file stays where it was on every failure.
int keepFile(const ConfinedDir& root, std::string_view relative, const KeepPlace& place,
             bool refuseReadOnly, std::string& keptAs);

// The same for a folder with everything in it (ENOTDIR for anything else there), moved by
// one rename.
int keepFolder(const ConfinedDir& root, std::string_view relative, const KeepPlace& place,
               std::string& keptAs);

// Removes the folder at relative below root with everything in it; links inside are
// removed themselves, never followed.
int removeTree(const ConfinedDir& root, std::string_view relative);

}  // namespace dorvan::platform
