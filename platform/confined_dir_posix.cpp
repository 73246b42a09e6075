/*
 * Opens and changes files and folders below a held directory descriptor without following a
 * symbolic link on the way down. Paths are split at "/" and checked, then resolved either by one
 * openat2 call or by opening one level after another; a process-wide setting and a probe of the
 * kernel decide which. The lower functions return a descriptor, or -1 with errno set, and the
 * folder methods turn that into a returned errno value. Operations on a directory entry itself,
 * such as stat and unlink, first open its parent folder and then act on the last name alone.
 */
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <utility>

#include "platform/beneath_posix.h"
#include "platform/confined_dir.h"
#include "platform/stat_facts_posix.h"

namespace dorvan::platform {

namespace {

// Atomic because the setting is read anew at each resolution and may be changed meanwhile from
// another thread.
std::atomic<BeneathResolution> g_resolution{BeneathResolution::Kernel};

// Asked once: kernels before 5.6 have no openat2, and some sandboxes refuse calls they do
// not know with EPERM.
bool kernelResolves() {
    // The static is initialised once, even with several threads arriving together, so the answer
    // holds for the life of the process. Whatever error the probe meets counts as "no", which
    // leads to the walk.
    static const bool has = [] {
        struct open_how how {};
        how.flags = O_PATH | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        const long fd = ::syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how);
        if (fd < 0) return false;
        ::close(static_cast<int>(fd));
        return true;
    }();
    return has;
}

int openByKernel(int dirfd, const std::string& relative, int flags, mode_t mode) {
    struct open_how how {};
    how.flags = static_cast<uint64_t>(flags) | O_CLOEXEC;
    // A mode is only allowed with the flags that create a file.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) how.mode = mode;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    // Interrupted calls are repeated without limit. EAGAIN is repeated only while attempt is below
    // 16, so a tree under constant renaming ends in an error and not in an endless loop.
    for (int attempt = 0;; ++attempt) {
        const long fd = ::syscall(SYS_openat2, dirfd, relative.c_str(), &how, sizeof how);
        if (fd >= 0) return static_cast<int>(fd);
        // EAGAIN: a rename elsewhere raced the lookup; it is safe to look again.
        if (errno == EINTR || (errno == EAGAIN && attempt < 16)) continue;
        return -1;
    }
}

// A level the walk passes through: a folder, never a link to one.
int requireFolder(int fd, bool& isFolder) {
    // The descriptor may come from O_PATH with O_NOFOLLOW, which opens a link itself, so fstat
    // describes the link and not its target. A plain file still gives 0 with isFolder false:
    // callers that need a folder must test the flag.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (S_ISLNK(st.st_mode)) return ELOOP;
    isFolder = S_ISDIR(st.st_mode);
    return 0;
}

// The last level of a walk. O_NOFOLLOW makes a link there fail, but with O_PATH it opens
// the link itself, and with O_DIRECTORY the kernel reports ENOTDIR before ELOOP: both are
// turned into ELOOP.
int openLastLevel(int dirfd, const std::string& name, int flags, mode_t mode) {
    if ((flags & O_PATH) != 0) {
        // O_DIRECTORY is left out of this open so that a link can be opened and told apart by its
        // type; the folder requirement is made good further down.
        UniqueFd fd(::openat(dirfd, name.c_str(), (flags & ~O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid()) return -1;
        bool isFolder = false;
        if (const int rc = requireFolder(fd.get(), isFolder)) {
            errno = rc;
            return -1;
        }
        if ((flags & O_DIRECTORY) != 0 && !isFolder) {
            errno = ENOTDIR;
            return -1;
        }
        return fd.release();
    }
    const int fd = ::openat(dirfd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    // Only ENOTDIR is ambiguous here, standing for a link or for some other non-folder. The entry
    // is looked at again by name to choose between them, and other errors pass through unchanged.
    if (fd >= 0 || errno != ENOTDIR) return fd;
    struct stat st {};
    if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        errno = ELOOP;
    else
        errno = ENOTDIR;
    return -1;
}

// Takes a path that validRelative() has accepted. For "sub/dir/f.txt" it opens "sub" from dirfd,
// "dir" from "sub", and leaves "f.txt" to openLastLevel() with the caller's flags.
int openByWalk(int dirfd, std::string_view relative, int flags, mode_t mode) {
    // Owns the folder reached so far, while current merely borrows a descriptor. At the start that
    // is the caller's dirfd, which must stay open and is not closed here.
    UniqueFd held;
    int current = dirfd;
    for (;;) {
        const size_t slash = relative.find('/');
        const std::string level(relative.substr(0, slash));
        if (slash == std::string_view::npos) return openLastLevel(current, level, flags, mode);
        UniqueFd next(::openat(current, level.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) return -1;
        bool isFolder = false;
        int rc = requireFolder(next.get(), isFolder);
        if (rc == 0 && !isFolder) rc = ENOTDIR;
        if (rc != 0) {
            errno = rc;
            return -1;
        }
        // The level before is let go only now, after the next one has been opened from it.
        held = std::move(next);
        current = held.get();
        relative.remove_prefix(slash + 1);
    }
}

}  // namespace

void setBeneathResolution(BeneathResolution how) {
    g_resolution = how;
}

// Gives the way in effect, not the stored wish: Kernel becomes Walk where the probe failed. The
// probe is not run while Walk is chosen.
BeneathResolution beneathResolution() {
    return g_resolution == BeneathResolution::Kernel && kernelResolves() ? BeneathResolution::Kernel
                                                                         : BeneathResolution::Walk;
}

// "/a", "a//b" and "a/" all fail, since each yields an empty level. A zero byte is refused because
// the system calls take C strings and would see the name cut short there.
bool validRelative(std::string_view relative) {
    if (relative.empty()) return false;
    for (;;) {
        const size_t slash = relative.find('/');
        const std::string_view level = relative.substr(0, slash);
        if (level.empty() || level == "." || level == ".." ||
            level.find('\0') != std::string_view::npos)
            return false;
        if (slash == std::string_view::npos) return true;
        relative.remove_prefix(slash + 1);
    }
}

int openBeneath(int dirfd, std::string_view relative, int flags, mode_t mode) {
    // A new open of the folder itself, so the caller gets a descriptor with its own access mode
    // even when dirfd is an O_PATH one.
    if (relative.empty()) return ::openat(dirfd, ".", flags | O_CLOEXEC, mode);
    if (!validRelative(relative)) {
        errno = EINVAL;
        return -1;
    }
    if (beneathResolution() == BeneathResolution::Kernel)
        return openByKernel(dirfd, std::string(relative), flags, mode);
    return openByWalk(dirfd, relative, flags, mode);
}

int openRegularBeneath(int dirfd, std::string_view relative, struct stat& st) {
    // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer. The type is checked
    // afterwards on the open descriptor, so st describes the very file that is returned.
    UniqueFd in(openBeneath(dirfd, relative, O_RDONLY | O_NOCTTY | O_NONBLOCK));
    if (!in.valid()) return -1;
    if (::fstat(in.get(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // The status flags are those it was opened with: O_NONBLOCK alone is taken off.
    if (::fcntl(in.get(), F_SETFL, O_RDONLY) != 0) return -1;
    return in.release();
}

// For "a/b/c.txt" the parent is "a/b" and the name "c.txt". The last name is not looked up, so
// callers must choose calls that do not follow a link there. With a single level, parent.fd is the
// caller's dirfd, borrowed, and must not be used after that is closed.
int openParentBeneath(int dirfd, std::string_view relative, BeneathParent& parent) {
    if (!validRelative(relative)) return EINVAL;
    const size_t slash = relative.rfind('/');
    if (slash == std::string_view::npos) {
        parent.owned.reset();
        parent.fd = dirfd;
        parent.name.assign(relative);
        return 0;
    }
    parent.owned.reset(openBeneath(dirfd, relative.substr(0, slash), O_PATH | O_DIRECTORY));
    if (!parent.owned.valid()) return errno;
    parent.fd = parent.owned.get();
    parent.name.assign(relative.substr(slash + 1));
    return 0;
}

// name is a view into path, so path must outlive it. "f" gives the folder ".", "/f" gives "/", and
// "d/f" gives "d"; a path ending in "/" gives an empty name.
int openFolderOfPath(const std::string& path, ConfinedDir& folder, std::string_view& name) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        name = path;
        return ConfinedDir::openRoot(".", folder);
    }
    name = std::string_view(path).substr(slash + 1);
    return ConfinedDir::openRoot(slash == 0 ? "/" : path.substr(0, slash), folder);
}

ConfinedDir::ConfinedDir(ConfinedDir&& other) noexcept : m_handle(other.m_handle.release()) {}

ConfinedDir& ConfinedDir::operator=(ConfinedDir&& other) noexcept {
    if (this != &other) {
        if (m_handle.valid()) ::close(descriptorOf(m_handle));
        m_handle = other.m_handle.release();
    }
    return *this;
}

ConfinedDir::~ConfinedDir() {
    if (m_handle.valid()) ::close(descriptorOf(m_handle));
}

int ConfinedDir::openRoot(const std::string& path, ConfinedDir& out) {
    // O_PATH: a root that may be searched but not listed still serves its folders below.
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The assignment closes a folder that out held before; when the open fails, out is left as it
    // was.
    out = ConfinedDir(handleOfDescriptor(fd));
    return 0;
}

int ConfinedDir::openFolder(std::string_view relative, ConfinedDir& out) const {
    const int fd = openBeneath(descriptorOf(m_handle), relative, O_PATH | O_DIRECTORY);
    if (fd < 0) return errno;
    out = ConfinedDir(handleOfDescriptor(fd));
    return 0;
}

int ConfinedDir::makeFolders(std::string_view relative) const {
    if (relative.empty()) return 0;
    {
        // The usual case, a folder that is there already, costs one lookup.
        UniqueFd there(openBeneath(descriptorOf(m_handle), relative, O_PATH | O_DIRECTORY));
        if (there.valid()) return 0;
        // Errors such as ELOOP, ENOTDIR or EINVAL end the call before anything is made. The loop
        // below relies on this for a well-formed path, as it splits the levels without checking
        // them.
        if (errno != ENOENT) return errno;
    }
    UniqueFd held;
    int current = descriptorOf(m_handle);
    for (;;) {
        const size_t slash = relative.find('/');
        const std::string level(relative.substr(0, slash));
        // Made here or by someone else meanwhile: the open below decides what is there.
        if (::mkdirat(current, level.c_str(), 0777) != 0 && errno != EEXIST) return errno;
        // If the existing entry is a link, this opens the link itself and requireFolder() answers
        // ELOOP. Levels made before a failure are left in place.
        UniqueFd next(::openat(current, level.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) return errno;
        bool isFolder = false;
        if (const int rc = requireFolder(next.get(), isFolder)) return rc;
        if (!isFolder) return ENOTDIR;
        if (slash == std::string_view::npos) return 0;
        held = std::move(next);
        current = held.get();
        relative.remove_prefix(slash + 1);
    }
}

int ConfinedDir::statEntry(std::string_view relative, FileFacts& facts, EntryKind& kind,
                           OtherKind& other) const {
    struct stat st {};
    if (relative.empty()) {
        if (::fstat(descriptorOf(m_handle), &st) != 0) return errno;
        factsFromStat(st, {}, facts, kind, other);
        return 0;
    }
    BeneathParent parent;
    if (const int rc = openParentBeneath(descriptorOf(m_handle), relative, parent)) return rc;
    // A link as the last level is not refused but described itself; links above it have already
    // failed in openParentBeneath().
    if (::fstatat(parent.fd, parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    factsFromStat(st, parent.name, facts, kind, other);
    return 0;
}

int ConfinedDir::forEachEntry(std::string_view relative,
                              const std::function<void(const DirEntry&)>& visit) const {
    // Opened for reading, since an O_PATH descriptor cannot list entries.
    const int fd = openBeneath(descriptorOf(m_handle), relative, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return errno;
    return forEachEntryOfDescriptor(fd, visit);
}

int ConfinedDir::deleteFileRefusingReadOnly(std::string_view relative) const {
    BeneathParent parent;
    if (const int rc = openParentBeneath(descriptorOf(m_handle), relative, parent)) return rc;
    struct stat st {};
    if (::fstatat(parent.fd, parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // Deleting needs write permission on the folder, not on the file, so the system would not
    // refuse this by itself.
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return EACCES;
    return ::unlinkat(parent.fd, parent.name.c_str(), 0) == 0 ? 0 : errno;
}

int ConfinedDir::setAttributes(std::string_view relative, uint32_t attr) const {
    // Without blocking: what stands there may have become a FIFO.
    UniqueFd fd(openBeneath(descriptorOf(m_handle), relative, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) return errno;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return EINVAL;
    // Only the owner-write bit changes: read-only turns 0664 into 0464, and clearing it turns 0444
    // into 0644. Other bits of attr than kAttrReadOnly have no effect.
    mode_t mode = st.st_mode & 07777;
    if (attr & kAttrReadOnly) {
        mode &= ~static_cast<mode_t>(S_IWUSR);
    } else {
        mode |= S_IWUSR;
    }
    // With nothing to change, fchmod is skipped, which leaves the change time alone and needs no
    // ownership of the file.
    if (mode == (st.st_mode & 07777)) return 0;
    return ::fchmod(fd.get(), mode) == 0 ? 0 : errno;
}

std::string ConfinedDir::linkIn(std::string_view relative) const {
    if (!validRelative(relative)) return {};
    UniqueFd held;
    int current = descriptorOf(m_handle);
    size_t end = 0;
    for (;;) {
        const size_t slash = relative.find('/', end);
        // For "sub/link/f.txt" the second round has end 4 and slash 8, so level is "link" and the
        // result is "sub/link". At the last level slash is npos, and substr cuts the oversized
        // count to what remains.
        const std::string level(relative.substr(end, slash - end));
        struct stat st {};
        if (::fstatat(current, level.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
        if (S_ISLNK(st.st_mode)) return std::string(relative.substr(0, slash));
        if (!S_ISDIR(st.st_mode) || slash == std::string_view::npos) return {};
        held.reset(::openat(current, level.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
        if (!held.valid()) return {};
        current = held.get();
        end = slash + 1;
    }
}

}  // namespace dorvan::platform
