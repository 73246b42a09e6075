#include "platform/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <utility>

#include "platform/native_handle_posix.h"

namespace dorvan::platform {

namespace {

constexpr std::string_view kTempTag = ".dorvan-save-";
constexpr size_t kRandomLetters = 6;
constexpr size_t kBlock = 256 * 1024;
constexpr int kMaxLinks = 40;  // as the kernel's own limit for a path
constexpr int kNameTries = 100;

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that a write of path replaces: every symbolic link followed, a dangling one to
// the file it names, so that the link itself stays in place. Gives 0 or an errno.
int followLinks(const std::string& path, std::string& target) {
    target = path;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
        if (n < 0) return errno;
        const std::string next(link, static_cast<size_t>(n));
        target = !next.empty() && next.front() == '/' ? next : folderOf(target) + "/" + next;
    }
    return ELOOP;
}

// Whether the file at target may be replaced: a missing one may be created; an existing
// one must be a regular file this process can write whose read-only mark is not set (root
// is held to that mark too).
// Fills st (st_mode 0 for a missing file). Gives 0 or an errno.
int checkReplaceable(const std::string& target, struct stat& st) {
    if (::stat(target.c_str(), &st) != 0) {
        st = {};
        return errno == ENOENT ? 0 : errno;
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    if ((st.st_mode & S_IWUSR) == 0) return EACCES;
    return ::access(target.c_str(), W_OK) == 0 ? 0 : errno;
}

// Whether a file may be made or replaced in the folder. Root passes over the folder's mode,
// but a folder its owner made read-only (0555) is meant to keep its files as they are: root
// is stopped there as its owner would be.
int checkFolderWritable(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errno;
    if (::geteuid() == 0 && (st.st_mode & S_IWUSR) == 0) return EACCES;
    return 0;
}

// The name of every temporary file of target, less its random letters; shortened so that
// a full name fits NAME_MAX.
std::string tempPrefix(const std::string& target) {
    std::string name = nameOf(target);
    const size_t room = NAME_MAX - 1 - kTempTag.size() - kRandomLetters;
    if (name.size() > room) name.resize(room);
    return "." + name + std::string(kTempTag);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files of the prefix in the folder that no live writer holds:
// what a killed run left. Nothing is reported; a folder that cannot be read keeps them.
void removeStaleTemps(const std::string& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() != prefix.size() + kRandomLetters ||
            name.substr(0, prefix.size()) != prefix)
            continue;
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened, named;
        // The lock tells a dead writer's file from one being written now; the name must
        // still be the file locked, or another cleaner got there first.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(opened, named))
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

void randomLetters(std::string& name, size_t from, uint64_t attempt) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits) {
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        bits = static_cast<uint64_t>(now.tv_nsec) * 0x9e3779b97f4a7c15ULL + attempt;
    }
    for (size_t i = from; i < name.size(); ++i, bits /= 62) name[i] = kLetters[bits % 62];
}

// Creates the temporary file under a free name and takes its lock; gives the descriptor
// with its path in temp, or -1 with errno set. A file removed by a cleaner between its
// creation and the lock is given up for a fresh one.
int createLockedTemp(const std::string& folder, const std::string& prefix, mode_t mode,
                     std::string& temp) {
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        temp = folder + "/" + prefix + std::string(kRandomLetters, 'x');
        randomLetters(temp, temp.size() - kRandomLetters, static_cast<uint64_t>(attempt));
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Where the file system has no locks, no cleaner can take the file either.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno != EWOULDBLOCK) return fd;
        struct stat opened, named;
        if (locked && ::fstat(fd, &opened) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
            sameFile(opened, named))
            return fd;
        // A cleaner holds the file, or has removed it already.
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives the new file the replaced file's owner, group and mode. Only root can give a file
// to another user; anyone else keeps at least the group where they belong to it.
int keepOwnerAndMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, -1, old.st_gid) != 0) {
        // The file stays this user's own, as any editor's save would leave it.
    }
    // After fchown, which clears the set-user-ID and set-group-ID bits.
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

int writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// Makes the rename durable. A file system that cannot sync a folder has nothing to sync.
int syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (err == EINVAL || err == EROFS || err == ENOTSUP) err = 0;
    return err;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path) {
    if (path.empty()) {
        m_error = ENOENT;
        return;
    }
    m_error = followLinks(path, m_target);
    struct stat old {};
    if (m_error == 0) m_error = checkReplaceable(m_target, old);
    const std::string folder = folderOf(m_target);
    if (m_error == 0) m_error = checkFolderWritable(folder);
    if (m_error != 0) return;
    const std::string prefix = tempPrefix(m_target);
    removeStaleTemps(folder, prefix);
    const bool replacing = old.st_mode != 0;
    m_handle =
        handleOfDescriptor(createLockedTemp(folder, prefix, replacing ? 0600 : 0666, m_temp));
    if (!m_handle.valid()) {
        m_error = errno;
        m_temp.clear();
        return;
    }
    if (replacing) m_error = keepOwnerAndMode(descriptorOf(m_handle), old);
    if (m_error != 0) discard();
}

FileReplacement::~FileReplacement() {
    discard();
}

void FileReplacement::write(std::string_view data) {
    if (m_error != 0 || !m_handle.valid()) return;
    m_buffer.append(data);
    if (m_buffer.size() >= kBlock) flush();
}

void FileReplacement::flush() {
    if (m_error == 0 && !m_buffer.empty())
        m_error = writeAll(descriptorOf(m_handle), m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

int FileReplacement::commit() {
    return commitAs(true);
}

int FileReplacement::commitUnsynced() {
    return commitAs(false);
}

int FileReplacement::commitAs(bool durably) {
    if (!m_handle.valid()) return m_error != 0 ? m_error : EBADF;  // committed or discarded already
    flush();
    if (m_error == 0 && durably && ::fsync(descriptorOf(m_handle)) != 0) m_error = errno;
    if (m_error == 0 && ::rename(m_temp.c_str(), m_target.c_str()) != 0) m_error = errno;
    if (m_error != 0) {
        const int err = m_error;
        discard();
        return err;
    }
    m_temp.clear();
    ::close(descriptorOf(m_handle));  // the lock goes with it; the temporary name is gone already
    m_handle = NativeHandle();
    return durably ? syncFolder(folderOf(m_target)) : 0;
}

void FileReplacement::discard() {
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
    if (m_handle.valid()) ::close(descriptorOf(m_handle));
    m_handle = NativeHandle();
    m_buffer.clear();
}

}  // namespace dorvan::platform
