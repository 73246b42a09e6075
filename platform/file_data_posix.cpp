#include "platform/file_data_posix.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace dorvan::platform {

namespace {

constexpr size_t kMaxBuffer = size_t{1} << 20;  // read/write loop buffer
constexpr size_t kMinBuffer = 64 * 1024;
// One copy_file_range call: small enough that a large file's progress moves as it goes,
// large enough that the calls cost nothing beside the data.
constexpr size_t kCopyChunk = size_t{64} << 20;

// Between chunks, the bytes written are told to whoever follows the copy from another
// thread: a relaxed add, no lock.
void tell(std::atomic<int64_t>* progress, int64_t bytes) {
    if (progress) progress->fetch_add(bytes, std::memory_order_relaxed);
}

// Writes all of data at offset, resuming after a short write; a write that makes no
// progress fails.
int writeAllAt(int fd, const char* data, size_t len, off_t offset) {
    while (len > 0) {
        const ssize_t n = ::pwrite(fd, data, len, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        data += n;
        len -= static_cast<size_t>(n);
        offset += n;
    }
    return 0;
}

// The portable path: reads and writes [from, to) at the same offsets of both files; to -1
// reads to the end of in.
int copyByLoop(int in, int out, off_t from, off_t to, int64_t& copied,
               std::atomic<int64_t>* progress) {
    const size_t want = to < 0 ? kMaxBuffer : static_cast<size_t>(to - from) + 1;
    const size_t size = want < kMinBuffer ? kMinBuffer : want > kMaxBuffer ? kMaxBuffer : want;
    // Left as it comes: every empty file ends up here (copy_file_range copies nothing), and
    // filling a megabyte with zeros for each took a fifth of a first backup's time.
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(size);
    off_t at = from;
    while (to < 0 || at < to) {
        const size_t len = to < 0 ? size : std::min(size, static_cast<size_t>(to - at));
        const ssize_t n = ::pread(in, buffer.get(), len, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        if (const int rc = writeAllAt(out, buffer.get(), static_cast<size_t>(n), at)) return rc;
        at += n;
        copied = std::max<int64_t>(copied, at);
        tell(progress, n);
    }
    return 0;
}

// True for the copy_file_range failures that only mean "not between these files".
bool copyRangeUnsupported(int code) {
    return code == EXDEV || code == ENOSYS || code == EOPNOTSUPP || code == ENOTSUP ||
           code == EINVAL || code == EBADF || code == ETXTBSY;
}

// Copies [from, to) of in to the same offsets of out (to -1: to the end of in): by
// copy_file_range where the kernel can, else by the loop. Copying to the end stops once the
// length the file had when opened, size, is copied: asking again would only find the end (a
// file that grows while copied is copied as far as it had grown then, as it would be had it
// grown a moment later).
int copyRange(int in, int out, off_t from, off_t to, off_t size, int64_t& copied,
              std::atomic<int64_t>* progress) {
    loff_t inAt = from, outAt = from;
    while (to < 0 || inAt < to) {
        const size_t len =
            to < 0 ? kCopyChunk : std::min(kCopyChunk, static_cast<size_t>(to - inAt));
        const ssize_t n = ::copy_file_range(in, &inAt, out, &outAt, len, 0);
        if (n > 0) {
            copied = std::max<int64_t>(copied, inAt);
            tell(progress, n);
            if (to < 0 && inAt >= size) return 0;
            continue;
        }
        if (n == 0) {
            // Some file systems report 0 for data they cannot splice; let the loop decide.
            if (inAt == from && (to < 0 || to > from)) break;
            return 0;
        }
        if (errno == EINTR) continue;
        if (!copyRangeUnsupported(errno)) return errno;
        break;
    }
    return copyByLoop(in, out, inAt, to, copied, progress);
}

// The data ranges of in, one after the other; false where the file system cannot tell
// them (the whole file is then copied as one range).
int copyDataRanges(int in, int out, bool& told, int64_t& copied, std::atomic<int64_t>* progress) {
    told = false;
    off_t at = 0;
    for (;;) {
        const off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break;  // no data after at: the rest is a hole
            if (at == 0) return 0;      // not told: copied as one range
            return errno;
        }
        told = true;
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0) return errno;
        if (const int rc = copyRange(in, out, data, hole, hole, copied, progress)) return rc;
        at = hole;
    }
    told = true;
    // The length, a hole at the end included.
    struct stat st {};
    if (::fstat(in, &st) != 0) return errno;
    if (::ftruncate(out, st.st_size) != 0) return errno;
    copied = st.st_size;
    return 0;
}

bool noAttributes(int code) {
    return code == ENOTSUP || code == EOPNOTSUPP || code == ENOSYS;
}

}  // namespace

namespace {

int copyData(int in, int out, const struct stat& st, int64_t& copied,
             std::atomic<int64_t>* progress) {
    // Only a file with holes is worth asking for its ranges.
    const bool sparse = static_cast<off_t>(st.st_blocks) * 512 < st.st_size;
    if (!sparse) return copyRange(in, out, 0, -1, st.st_size, copied, progress);
    bool told = false;
    if (const int rc = copyDataRanges(in, out, told, copied, progress)) return rc;
    return told ? 0 : copyRange(in, out, 0, -1, st.st_size, copied, progress);
}

// True for the reflink failures that only mean "not between these file systems": every
// other file there would be refused the same way.
bool cloneUnsupported(int code) {
    return code == EOPNOTSUPP || code == ENOTSUP || code == EXDEV || code == EINVAL ||
           code == ENOTTY;
}

// A reflink of the whole of in, where the file systems share extents; false where they
// do not (or the reflink was refused before, told by noClone).
bool cloned(int in, int out, std::atomic<bool>* noClone) {
    if (noClone && noClone->load(std::memory_order_relaxed)) return false;
    if (::ioctl(out, FICLONE, in) == 0) return true;
    if (noClone && cloneUnsupported(errno)) noClone->store(true, std::memory_order_relaxed);
    return false;
}

}  // namespace

int copyFileData(int in, int out, const struct stat& st, int64_t& copied,
                 std::atomic<int64_t>* progress, std::atomic<bool>* noClone) {
    copied = 0;
    if (st.st_size > 0 && cloned(in, out, noClone)) {
        // A clone takes the whole file as it is now; report what it holds.
        struct stat cloned;
        if (::fstat(out, &cloned) != 0) return errno;
        copied = cloned.st_size;
        tell(progress, copied);
        return 0;
    }
    const int rc = copyData(in, out, st, copied, progress);
    // The disk is set to writing the copy now, without waiting for it: a run flushes its
    // copies before the set file lists them, and that flush then finds most of them
    // written instead of writing them all at the end. Where this cannot be asked, the
    // flush does it all, as before.
    if (rc == 0 && copied > 0) (void)::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
    return rc;
}

int copyUserAttributes(int in, int out) {
    ssize_t length = ::flistxattr(in, nullptr, 0);
    if (length < 0) return noAttributes(errno) ? 0 : errno;
    if (length == 0) return 0;
    std::vector<char> names(static_cast<size_t>(length));
    length = ::flistxattr(in, names.data(), names.size());
    if (length < 0) return noAttributes(errno) || errno == ERANGE ? 0 : errno;
    std::vector<char> value;
    for (size_t at = 0; at < static_cast<size_t>(length);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        if (std::string_view(name).substr(0, 5) != "user.") continue;
        const ssize_t size = ::fgetxattr(in, name, nullptr, 0);
        if (size < 0) continue;  // gone meanwhile
        value.resize(static_cast<size_t>(size));
        const ssize_t got = ::fgetxattr(in, name, value.data(), value.size());
        if (got < 0) continue;
        if (::fsetxattr(out, name, value.data(), static_cast<size_t>(got), 0) != 0)
            return noAttributes(errno) ? 0 : errno;
    }
    return 0;
}

}  // namespace dorvan::platform
