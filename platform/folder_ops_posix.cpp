#include "platform/folder_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/beneath_posix.h"
#include "platform/file_data_posix.h"
#include "platform/paths.h"

namespace dorvan::platform {

namespace {

// The folder relative below dirfd ("" dirfd's own), opened so that its bits and times can
// be set.
int openFolderBeneath(int dirfd, std::string_view relative) {
    // Opening "." gives a new descriptor, which the caller can close without closing dirfd.
    if (relative.empty()) return ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return openBeneath(dirfd, relative, O_RDONLY | O_DIRECTORY);
}

// Makes level in the open folder parent after the folder model (-1: none): made private
// first, then given the model's bits and the owner's rights on its own descriptor.
int makeLevel(int parent, const std::string& level, int model, bool& made) {
    made = false;
    if (::mkdirat(parent, level.c_str(), 0700) != 0) {
        // Made by someone else meanwhile: what stands there is checked when it is opened.
        return errno == EEXIST ? 0 : errno;
    }
    made = true;
    // Without a model the folder stays at 0700 less the umask.
    if (model < 0) return 0;
    const UniqueFd folder(
        ::openat(parent, level.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) return errno;
    struct stat st {};
    if (::fstat(model, &st) != 0) return errno;
    // The owner's rights are added so that entries can be made inside: a model of 0555 gives 0755
    // here. fchmod, unlike mkdirat, is not subject to the umask.
    if (::fchmod(folder.get(), (st.st_mode & 07777) | S_IRWXU) != 0) return errno;
    return copyUserAttributes(model, folder.get());
}

}  // namespace

int makeFoldersLike(const ConfinedDir* like, const ConfinedDir& root, std::string_view relative,
                    std::vector<std::string>& made) {
    made.clear();
    if (relative.empty()) return 0;
    if (!validRelative(relative)) return EINVAL;
    {
        // The usual case, a folder that is there already, costs one lookup.
        const UniqueFd there(openBeneath(descriptorOf(root), relative, O_PATH | O_DIRECTORY));
        if (there.valid()) return 0;
        if (errno != ENOENT) return errno;
    }
    UniqueFd held;
    int current = descriptorOf(root);
    size_t begin = 0;
    for (;;) {
        const size_t slash = relative.find('/', begin);
        const std::string level(relative.substr(begin, slash - begin));
        const std::string_view prefix = relative.substr(0, slash);
        const UniqueFd model(like ? openFolderBeneath(descriptorOf(*like), prefix) : -1);
        bool madeNow = false;
        if (const int rc = makeLevel(current, level, model.get(), madeNow)) return rc;
        if (madeNow) made.emplace_back(prefix);
        UniqueFd next(::openat(current, level.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) return errno;
        struct stat st {};
        if (::fstat(next.get(), &st) != 0) return errno;
        if (S_ISLNK(st.st_mode)) return ELOOP;
        if (!S_ISDIR(st.st_mode)) return ENOTDIR;
        if (slash == std::string_view::npos) return 0;
        held = std::move(next);
        current = held.get();
        begin = slash + 1;
    }
}

int finishFolderLike(const ConfinedDir& like, const ConfinedDir& root, std::string_view relative,
                     bool exactBits) {
    const UniqueFd model(openFolderBeneath(descriptorOf(like), relative));
    if (!model.valid()) return errno;
    const UniqueFd folder(openFolderBeneath(descriptorOf(root), relative));
    if (!folder.valid()) return errno;
    struct stat st {};
    if (::fstat(model.get(), &st) != 0) return errno;
    if (exactBits && ::fchmod(folder.get(), st.st_mode & 07777) != 0) return errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return ::futimens(folder.get(), times) == 0 ? 0 : errno;
}

int makeRootLike(const ConfinedDir* like, const std::string& path) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == kDirSep) folder.pop_back();
    const std::string above = directoryPart(folder);
    const std::string level = fileNamePart(folder);
    if (level.empty()) return EINVAL;
    ConfinedDir parent;
    if (const int rc = ConfinedDir::openRoot(above.empty() ? "." : above, parent)) return rc;
    const UniqueFd model(
        like ? ::openat(descriptorOf(*like), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    bool made = false;
    return makeLevel(descriptorOf(parent), level, model.get(), made);
}

int removeEmptyFolder(const ConfinedDir& root, std::string_view relative) {
    BeneathParent parent;
    if (const int rc = openParentBeneath(descriptorOf(root), relative, parent)) return rc;
    struct stat st {};
    if (::fstatat(parent.fd, parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    return ::unlinkat(parent.fd, parent.name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

}  // namespace dorvan::platform
