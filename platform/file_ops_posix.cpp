#include "platform/file_ops.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/file_info.h"

namespace dorvan::platform {

namespace {

constexpr size_t kMaxBuffer = size_t{1} << 20;  // read/write loop buffer
constexpr size_t kMinBuffer = 64 * 1024;
constexpr size_t kCopyChunk = size_t{1} << 30;  // one copy_file_range call
constexpr std::string_view kTempTag = ".dorvan-";
constexpr off_t kPrefetchBytes = off_t{1} << 20;  // the kernel's readahead takes it on

int closeKeepingErrno(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
}

// Writes all of data, resuming after a short write; a write that makes no progress fails.
int writeAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        data += n;
        len -= static_cast<size_t>(n);
    }
    return 0;
}

// The portable path: read and write from the current offsets of both files to the end.
int copyByLoop(int in, int out, off_t sizeHint, int64_t& copied) {
    const size_t want = static_cast<size_t>(sizeHint > 0 ? sizeHint : 0) + 1;
    std::vector<char> buffer(want < kMinBuffer   ? kMinBuffer
                             : want > kMaxBuffer ? kMaxBuffer
                                                 : want);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (int rc = writeAll(out, buffer.data(), static_cast<size_t>(n))) return rc;
        copied += n;
    }
}

// True for the copy_file_range failures that only mean "not between these files".
bool copyRangeUnsupported(int code) {
    return code == EXDEV || code == ENOSYS || code == EOPNOTSUPP || code == ENOTSUP ||
           code == EINVAL || code == EBADF || code == ETXTBSY;
}

// Copies the whole of in to the empty out: a reflink where the file systems share
// extents, else copy_file_range, else the read/write loop.
int copyData(int in, int out, off_t size, int64_t& copied) {
    copied = 0;
    if (size > 0 && ::ioctl(out, FICLONE, in) == 0) {
        // A clone takes the whole file as it is now; report what it holds.
        struct stat st;
        if (::fstat(out, &st) != 0) return errno;
        copied = st.st_size;
        return 0;
    }
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kCopyChunk, 0);
        if (n > 0) {
            copied += n;
            continue;
        }
        if (n == 0) {
            // Some file systems report 0 for data they cannot splice; let the loop decide.
            if (copied == 0 && size > 0) break;
            return 0;
        }
        if (errno == EINTR) continue;
        if (!copyRangeUnsupported(errno)) return errno;
        break;
    }
    return copyByLoop(in, out, size, copied);
}

// ".<name>.dorvan-XXXXXX" beside the target, the name shortened to fit NAME_MAX.
std::string tempTemplate(const std::string& to) {
    const size_t slash = to.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : to.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? to : to.substr(slash + 1);
    const size_t room = NAME_MAX - 1 - kTempTag.size() - 6;
    if (name.size() > room) name.resize(room);
    return dir + "." + name + std::string(kTempTag) + "XXXXXX";
}

// Creates the temporary file (O_EXCL, mode 0600): its descriptor, or -1 with errno.
int createTemp(std::string& path) {
    std::vector<char> buf(path.begin(), path.end());
    buf.push_back('\0');
    const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd >= 0) path.assign(buf.data());
    return fd;
}

// Gives the copy the mode and the times that the source had when it was opened.
int copyMetadata(int out, const struct stat& st) {
    if (::fchmod(out, st.st_mode & 07777) != 0) return errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out, times) != 0) return errno;
    return 0;
}

// Fills the open temporary file and closes it; gives 0 or the errno of the failed step.
int fillTemp(int in, int out, const struct stat& st, int64_t& copied) {
    int rc = copyData(in, out, st.st_size, copied);
    if (rc == 0) rc = copyMetadata(out, st);
    // close() is where some file systems report a failed write-back.
    if (::close(out) != 0 && rc == 0) rc = errno;
    return rc;
}

// The named way: a temporary file beside the target, renamed over it once complete.
int copyThroughNamedTemp(int in, const struct stat& st, const std::string& to, int64_t& copied) {
    std::string temp = tempTemplate(to);
    const int out = createTemp(temp);
    if (out < 0) return errno;
    int rc = fillTemp(in, out, st, copied);
    if (rc == 0 && ::rename(temp.c_str(), to.c_str()) != 0) rc = errno;
    if (rc != 0) ::unlink(temp.c_str());
    return rc;
}

constexpr int kNoUnnamedFile = -1;  // not an errno: the named way is to be taken

// Gives the open unnamed file the name path; 0 or an errno (EEXIST when path is taken).
int linkUnnamed(int fd, const std::string& path) {
    char proc[40];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, proc, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Links the unnamed file under a free temporary name beside the target (the pattern of
// tempTemplate with random letters), which it leaves in temp; 0 or an errno.
int linkUnderTempName(int fd, const std::string& to, std::string& temp) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string pattern = tempTemplate(to);
    for (uint64_t attempt = 0; attempt < 100; ++attempt) {
        uint64_t bits = 0;
        if (::getrandom(&bits, sizeof bits, 0) != sizeof bits) {
            struct timespec now {};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            bits = static_cast<uint64_t>(now.tv_nsec) * 0x9e3779b97f4a7c15ULL + attempt;
        }
        temp = pattern;
        for (size_t i = temp.size() - 6; i < temp.size(); ++i, bits /= 62)
            temp[i] = kLetters[bits % 62];
        const int rc = linkUnnamed(fd, temp);
        if (rc != EEXIST) return rc;
    }
    return EEXIST;
}

// The quick way, where the file system has unnamed files (O_TMPFILE): the copy is made in
// a file without a name in the target's folder and linked under the target's name once it
// is complete, so a new target costs no rename and a failed copy leaves nothing behind. An
// existing target is replaced through a temporary name and a rename, as in the named way.
// Gives kNoUnnamedFile, with nothing left behind, where the unnamed file cannot be made or
// linked (no O_TMPFILE, no /proc, no hard links): the named way then reports the real error.
int copyThroughUnnamed(int in, const struct stat& st, const std::string& to, int64_t& copied) {
    const size_t slash = to.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : to.substr(0, slash + 1);
    const int out = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (out < 0) return kNoUnnamedFile;
    int rc = copyData(in, out, st.st_size, copied);
    if (rc == 0) rc = copyMetadata(out, st);
    if (rc != 0) {
        ::close(out);
        return rc;
    }
    rc = linkUnnamed(out, to);
    if (rc == 0) {
        // close() is where some file systems report a failed write-back.
        if (::close(out) == 0) return 0;
        rc = errno;
        ::unlink(to.c_str());
        return rc;
    }
    std::string temp;
    if (rc != EEXIST || linkUnderTempName(out, to, temp) != 0) {
        ::close(out);
        return kNoUnnamedFile;
    }
    rc = ::close(out) == 0 ? 0 : errno;
    if (rc == 0 && ::rename(temp.c_str(), to.c_str()) != 0) rc = errno;
    if (rc != 0) ::unlink(temp.c_str());
    return rc;
}

// Opened without blocking, so a source that became a FIFO or a device since the scan is
// refused instead of hanging the run; the descriptor reads blocking again afterwards.
int openSource(const std::string& from, struct stat& st) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) return -1;
    if (::fstat(in, &st) != 0) return closeKeepingErrno(in);
    if (!S_ISREG(st.st_mode)) {
        ::close(in);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const int flags = ::fcntl(in, F_GETFL);
    if (flags < 0 || ::fcntl(in, F_SETFL, flags & ~O_NONBLOCK) != 0) return closeKeepingErrno(in);
    return in;
}

}  // namespace

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directoryExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int makeDirectory(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int makeDirectories(const std::string& path) {
    if (path.empty()) return ENOENT;
    // The usual case, a folder that is there already, costs one stat instead of one a level.
    if (directoryExists(path)) return 0;
    size_t pos = 0;
    int last = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        const std::string prefix = path.substr(0, pos);
        if (prefix.empty() || prefix.back() == '/' || directoryExists(prefix)) continue;
        last = makeDirectory(prefix);
        // Another process may have made it meanwhile; only a missing directory is a failure.
        if (last == EEXIST && directoryExists(prefix)) last = 0;
        if (last != 0) return last;
    }
    return directoryExists(path) ? 0 : (last != 0 ? last : ENOTDIR);
}

int copyFileReplacing(const std::string& from, const std::string& to) {
    int64_t copied = 0;
    return copyFileReplacing(from, to, copied);
}

int copyFileReplacing(const std::string& from, const std::string& to, int64_t& bytesCopied) {
    bytesCopied = 0;
    struct stat st;
    const int in = openSource(from, st);
    if (in < 0) return errno;
    int64_t copied = 0;
    int rc = copyThroughUnnamed(in, st, to, copied);
    if (rc == kNoUnnamedFile) {
        copied = 0;
        rc = ::lseek(in, 0, SEEK_SET) == 0 ? copyThroughNamedTemp(in, st, to, copied) : errno;
    }
    ::close(in);
    if (rc != 0) return rc;
    bytesCopied = copied;
    return 0;
}

void prefetchFile(const std::string& path) {
    // Non-blocking, so that a FIFO put in the file's place does not stop the run here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    ::posix_fadvise(fd, 0, kPrefetchBytes, POSIX_FADV_WILLNEED);
    ::close(fd);
}

int deleteFileRefusingReadOnly(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return EACCES;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int setAttributes(const std::string& path, uint32_t attr) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno;
    mode_t mode = st.st_mode & 07777;
    if (attr & kAttrReadOnly) {
        mode &= ~static_cast<mode_t>(S_IWUSR);
    } else {
        mode |= S_IWUSR;
    }
    if (mode == (st.st_mode & 07777)) return 0;
    return ::chmod(path.c_str(), mode) == 0 ? 0 : errno;
}

}  // namespace dorvan::platform
