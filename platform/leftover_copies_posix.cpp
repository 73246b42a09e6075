/*
 * Empties one folder of stale temporary copies by walking it and unlinking each entry that passes
 * all the checks in the loop; an entry that fails one is skipped without ending the walk. The
 * lookups and the unlink go through the descriptor the folder was opened with, so they act on that
 * same folder even if its path is renamed meanwhile.
 */
#include "platform/leftover_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/beneath_posix.h"
#include "platform/native_handle_posix.h"

namespace dorvan::platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

int removeLeftoverCopies(const ConfinedDir& root, std::string_view relative,
                         int64_t beforeNanoseconds, std::vector<std::string>& removed) {
    const int fd = relative.empty()
                       ? ::openat(descriptorOf(root), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                       : openBeneath(descriptorOf(root), relative, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return errno;
    // From here the stream owns fd and closedir closes it; fd is closed by hand only where
    // fdopendir fails.
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
        // Saved first, since close may overwrite errno.
        const int rc = errno;
        ::close(fd);
        return rc;
    }
    while (const struct dirent* d = ::readdir(dir.get())) {
        const std::string_view name(d->d_name);
        if (!isTemporaryCopyName(name)) continue;
        // The file it was to become stands beside it: a name of this form alone, a user's
        // own file perhaps, is never enough.
        const std::string target = targetOfTemporaryCopy(name);
        struct stat st {};
        if (::fstatat(fd, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
        // The status time, not the modification time: prepareLinkCopy gives a fresh link its
        // source's old times, but setting them renews st_ctim.
        const int64_t changed = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
        if (changed >= beforeNanoseconds) continue;
        if (::unlinkat(fd, d->d_name, 0) == 0) removed.emplace_back(d->d_name);
    }
    return 0;
}

}  // namespace dorvan::platform
