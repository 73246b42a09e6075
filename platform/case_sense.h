#pragma once
// Whether a folder's file system tells apart names that differ only in letter case
// ("Makefile" and "makefile"): most Linux file systems do; FAT, exFAT, NTFS as most mount
// it, and folders with case folding on ext4 or f2fs do not.

#include <string>

#include "platform/confined_dir.h"

namespace dorvan::platform {

enum class CaseSense {
    TellsApart,
    Folds,
    Unknown,  // the folder could not be read, and nothing could be made in it
};

// Finds out for the folder: first from names it holds (the name with its ASCII letters'
// case turned is looked up: the same file means the case is folded), and where none of them
// tells, by making a file of its own with a lower-case name, looking up its upper-case
// spelling and deleting it again.
CaseSense caseSenseOf(const ConfinedDir& folder);

// The same for a destination root: the root, or where it is missing its parent folder, in
// which the root would be made (the root's file system is most likely the parent's).
CaseSense caseSenseOfRoot(const std::string& root);

}  // namespace dorvan::platform
