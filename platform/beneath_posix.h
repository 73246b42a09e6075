#pragma once
// Opening below a folder's descriptor without following a symbolic link at any level, for
// the POSIX files of this folder (the rules are those of confined_dir.h).

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/confined_dir.h"
#include "platform/directory.h"
#include "platform/native_handle_posix.h"
#include "platform/unique_fd_posix.h"

namespace dorvan::platform {

// The descriptor of an open folder; valid while the folder's object lives.
inline int descriptorOf(const ConfinedDir& folder) {
    return descriptorOf(folder.nativeHandle());
}

// True for a relative path of the form confined_dir.h describes; "" is not one.
bool validRelative(std::string_view relative);

// Opens relative below the folder dirfd with the open(2) flags and mode (O_CLOEXEC added);
// "" opens the folder itself. Gives the descriptor, or -1 with errno (ELOOP for a symbolic
// link at any level, EINVAL for a malformed path).
int openBeneath(int dirfd, std::string_view relative, int flags, mode_t mode = 0);

// Opens the regular file relative below dirfd for reading, without following a link and
// without blocking, so that a FIFO or a device standing there is refused (EINVAL; EISDIR for
// a folder) instead of hanging the reader; the descriptor reads blocking. st receives its
// facts. Gives the descriptor, or -1 with errno.
int openRegularBeneath(int dirfd, std::string_view relative, struct stat& st);

// The folder that holds relative's last level, opened below dirfd (dirfd itself for a
// single level), and that level's name.
struct BeneathParent {
    UniqueFd owned;  // empty when fd is the dirfd given
    int fd = -1;
    std::string name;
};
// Gives 0 or an errno (EINVAL for a malformed path).
int openParentBeneath(int dirfd, std::string_view relative, BeneathParent& parent);

// The folder of a full path opened as a root (symbolic links followed, as in any path), and
// the path's last level: how the functions on full paths reach the confined ones.
int openFolderOfPath(const std::string& path, ConfinedDir& folder, std::string_view& name);

// Lists the open folder fd (taking it over) as forEachEntry() does.
int forEachEntryOfDescriptor(int fd, const std::function<void(const DirEntry&)>& visit);

}  // namespace dorvan::platform
