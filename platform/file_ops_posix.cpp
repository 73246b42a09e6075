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
#include <utility>
#include <vector>

#include "platform/file_facts.h"

namespace dorvan::platform {

namespace {

constexpr size_t kMaxBuffer = size_t{1} << 20;  // read/write loop buffer
constexpr size_t kMinBuffer = 64 * 1024;
constexpr size_t kCopyChunk = size_t{1} << 30;  // one copy_file_range call
constexpr std::string_view kTempTag = ".dorvan-";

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

// The named way: a complete temporary file beside the target, left in temp.
int prepareNamedTemp(int in, const struct stat& st, const std::string& to, std::string& temp,
                     int64_t& copied) {
    temp = tempTemplate(to);
    const int out = createTemp(temp);
    if (out < 0) return errno;
    const int rc = fillTemp(in, out, st, copied);
    if (rc != 0) {
        ::unlink(temp.c_str());
        temp.clear();
    }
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
// is complete, so a new target costs no rename and a failed copy leaves nothing behind.
// Gives the open unnamed file, or -1: with errno kNoUnnamedFile where the system has no
// unnamed files there (the named way then reports the real error), else the copy's error.
int prepareUnnamed(int in, const struct stat& st, const std::string& to, int64_t& copied) {
    const size_t slash = to.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : to.substr(0, slash + 1);
    const int out = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (out < 0) {
        errno = kNoUnnamedFile;
        return -1;
    }
    int rc = copyData(in, out, st.st_size, copied);
    if (rc == 0) rc = copyMetadata(out, st);
    if (rc != 0) {
        ::close(out);
        errno = rc;
        return -1;
    }
    return out;
}

// Links the complete unnamed file under the target's name and closes it. An existing
// target is replaced through a temporary name and a rename. Gives kNoUnnamedFile, with
// nothing left behind and the file still open, where it cannot be linked (no /proc, no
// hard links).
int linkInPlace(int& out, const std::string& to) {
    int rc = linkUnnamed(out, to);
    if (rc == 0) {
        // close() is where some file systems report a failed write-back.
        const int closed = ::close(out);
        out = -1;
        if (closed == 0) return 0;
        rc = errno;
        ::unlink(to.c_str());
        return rc;
    }
    std::string temp;
    if (rc != EEXIST || linkUnderTempName(out, to, temp) != 0) return kNoUnnamedFile;
    rc = ::close(out) == 0 ? 0 : errno;
    out = -1;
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
    PreparedCopy copy = prepareCopy(from, to);
    if (copy.error() != 0) return copy.error();
    const int64_t bytes = copy.bytes();
    if (const int rc = copy.commit()) return rc;
    bytesCopied = bytes;
    return 0;
}

PreparedCopy prepareCopy(const std::string& from, const std::string& to) {
    PreparedCopy copy;
    copy.m_target = to;
    struct stat st;
    copy.m_source = openSource(from, st);
    if (copy.m_source < 0) {
        copy.m_error = errno;
        return copy;
    }
    copy.m_facts = PreparedCopy::SourceFacts{st.st_mode, st.st_size, st.st_atim, st.st_mtim};
    copy.m_unnamed = prepareUnnamed(copy.m_source, st, to, copy.m_bytes);
    if (copy.m_unnamed >= 0) return copy;
    if (errno != kNoUnnamedFile) {
        copy.m_error = errno;
    } else if (::lseek(copy.m_source, 0, SEEK_SET) != 0) {
        copy.m_error = errno;
    } else {
        copy.m_bytes = 0;
        copy.m_error = prepareNamedTemp(copy.m_source, st, to, copy.m_temp, copy.m_bytes);
    }
    if (copy.m_error != 0) copy.discard();
    return copy;
}

PreparedCopy::PreparedCopy(PreparedCopy&& other) noexcept {
    *this = std::move(other);
}

PreparedCopy& PreparedCopy::operator=(PreparedCopy&& other) noexcept {
    if (this == &other) return *this;
    discard();
    m_error = other.m_error;
    m_source = std::exchange(other.m_source, -1);
    m_unnamed = std::exchange(other.m_unnamed, -1);
    m_temp = std::move(other.m_temp);
    other.m_temp.clear();
    m_facts = other.m_facts;
    m_target = std::move(other.m_target);
    m_bytes = other.m_bytes;
    return *this;
}

PreparedCopy::~PreparedCopy() {
    discard();
}

void PreparedCopy::discard() {
    if (m_unnamed >= 0) ::close(m_unnamed);  // an unnamed file goes with its last descriptor
    m_unnamed = -1;
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
    if (m_source >= 0) ::close(m_source);
    m_source = -1;
}

int PreparedCopy::commit() {
    int rc = 0;
    if (m_unnamed >= 0) {
        rc = linkInPlace(m_unnamed, m_target);
        if (rc == kNoUnnamedFile) {
            ::close(m_unnamed);
            m_unnamed = -1;
            // The source is read again into a named temporary file.
            struct stat st {};
            st.st_mode = m_facts.mode;
            st.st_size = m_facts.size;
            st.st_atim = m_facts.accessed;
            st.st_mtim = m_facts.modified;
            m_bytes = 0;
            if (::lseek(m_source, 0, SEEK_SET) != 0) {
                rc = errno;
            } else {
                rc = prepareNamedTemp(m_source, st, m_target, m_temp, m_bytes);
            }
        }
    }
    if (rc == 0 && !m_temp.empty()) {
        if (::rename(m_temp.c_str(), m_target.c_str()) == 0) {
            m_temp.clear();
        } else {
            rc = errno;
        }
    }
    discard();
    return rc;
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
