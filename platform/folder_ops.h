#pragma once
// Folders below a root made after the folders of the same paths below another root: with
// their permission bits (a private 0700 folder stays private in its backup), their user.*
// extended attributes and, once filled, their times; and folders removed while empty.
// Paths are relative as confined_dir.h describes them; every function gives 0 or an errno.

#include <string>
#include <string_view>
#include <vector>

#include "platform/confined_dir.h"

namespace dorvan::platform {

// Makes the folder relative below root, and every missing level above it, each inside the
// one before (as ConfinedDir::makeFolders does). A level made gets, on its own descriptor,
// the permission bits of the folder of the same path below like, with the owner's read,
// write and search added while the run fills it (finishFolderLike gives it the exact bits),
// and that folder's user.* attributes; where like is none or its folder cannot be read, the
// bits mkdir gives. made receives the levels made, outermost first. 0 once it is there.
int makeFoldersLike(const ConfinedDir* like, const ConfinedDir& root, std::string_view relative,
                    std::vector<std::string>& made);

// Gives the folder relative below root ("" is root itself) the last-access and last-write
// times of the folder of the same path below like, and with exactBits its permission bits.
int finishFolderLike(const ConfinedDir& like, const ConfinedDir& root, std::string_view relative,
                     bool exactBits);

// Makes the folder at path, its last level only: the folder above it must be there, so that
// a path below a disk's mount point is never made on the disk that holds the mount point
// while the disk is not mounted. It gets the bits of like's own folder as makeFoldersLike
// gives them. ENOENT when the folder above it is missing.
int makeRootLike(const ConfinedDir* like, const std::string& path);

// Removes the folder relative below root while it is empty: ENOTEMPTY (or EEXIST) when it
// holds anything, ENOTDIR when what stands there is no folder (a link to one included).
int removeEmptyFolder(const ConfinedDir& root, std::string_view relative);

}  // namespace dorvan::platform
