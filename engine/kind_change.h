#pragma once
// A change of kind on the source (a file replaced by a folder, a folder by a file or link, a
// link by a file) carried over to the destination: at the turn of the item that needs its place,
// the backup's old item of the other kind is taken away (kept in the versions folder with
// Versions on) and its records leave destList, so that the copy can be made. Only what the
// listing holds is taken away: an item the backup does not know of (a link someone put in
// a backup folder) is left standing, and the copy fails as before.

#include <string_view>

#include "engine/copy_context.h"

namespace dorvan {

// The copy of a file or link to target failed with code: where the listing holds files
// below target, the folder standing there is the backup's own, and it is taken away.
// Gives whether it was, so that the copy is tried again.
bool takeAwayFolderFor(const CopyContext& c, std::string_view target, int code);

// Making the folder (listing form, "sub\deeper") failed with code: where a level of it is a
// file the listing holds, that file is taken away (a link there stays refused). Gives whether one
// was, so that the folder is made again.
bool takeAwayFileFor(const CopyContext& c, std::string_view folder, int code);

}  // namespace dorvan
