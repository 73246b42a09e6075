/*
 * Compares two files byte by byte, or two symbolic links by their target text. compareFiles opens
 * both sides beneath their roots and passes the descriptors to compareOpenFiles, which can also be
 * given descriptors directly. A difference is not an error: the result is then 0 with same left
 * false, and same becomes true only when the whole comparison has succeeded.
 */
#include "platform/file_compare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/beneath_posix.h"
#include "platform/content_compare_posix.h"

namespace dorvan::platform {

namespace {

constexpr size_t kBlock = 256 * 1024;

std::atomic<ReadBackFault> g_readBackFault{nullptr};

// Reads up to size bytes at offset, resuming after a short read; fewer only at the end.
ssize_t readAt(int fd, char* data, size_t size, off_t offset) {
    size_t got = 0;
    while (got < size) {
        // pread takes its own position, so the descriptors' offsets neither matter nor change.
        const ssize_t n = ::pread(fd, data + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

int compareOpenFiles(int a, int b, bool readBack, bool& same) {
    same = false;
    struct stat sa, sb;
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return errno;
    if (sa.st_size != sb.st_size) return 0;
    ::posix_fadvise(a, 0, 0, POSIX_FADV_SEQUENTIAL);
    ::posix_fadvise(b, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Kept per thread: copies are verified on several threads at once, and a buffer this
    // size made for every file would cost more than reading a small one.
    thread_local std::vector<char> bufferA(kBlock), bufferB(kBlock);
    // Loaded once, so that one comparison uses the same fault from start to end.
    const ReadBackFault fault = readBack ? g_readBackFault.load() : nullptr;
    for (off_t offset = 0;;) {
        const ssize_t na = readAt(a, bufferA.data(), kBlock, offset);
        if (na < 0) return errno;
        const ssize_t nb = readAt(b, bufferB.data(), kBlock, offset);
        if (nb < 0) return errno;
        if (fault && nb > 0) fault(bufferB.data(), static_cast<size_t>(nb));
        // The lengths are compared first because a file may shrink or grow after fstat; memcmp
        // then covers only bytes that both reads delivered.
        if (na != nb || std::memcmp(bufferA.data(), bufferB.data(), static_cast<size_t>(na)) != 0)
            return 0;
        // Both files ended at the same place. Two equal files of 300 KiB take three rounds: 262144
        // bytes, 45056 bytes, then 0.
        if (na == 0) break;
        offset += na;
    }
    same = true;
    return 0;
}

int compareFiles(const ConfinedDir& aRoot, std::string_view a, const ConfinedDir& bRoot,
                 std::string_view b, bool& same) {
    same = false;
    struct stat st;
    const UniqueFd fa(openRegularBeneath(descriptorOf(aRoot), a, st));
    if (!fa.valid()) return errno;
    const UniqueFd fb(openRegularBeneath(descriptorOf(bRoot), b, st));
    if (!fb.valid()) return errno;
    return compareOpenFiles(fa.get(), fb.get(), false, same);
}

namespace {

// The target of the link at relative below dirfd.
int linkTarget(int dirfd, std::string_view relative, std::string& target) {
    BeneathParent parent;
    if (const int rc = openParentBeneath(dirfd, relative, parent)) return rc;
    struct stat st {};
    if (::fstatat(parent.fd, parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!S_ISLNK(st.st_mode)) return EINVAL;
    // The extra byte tells a complete target from a cut one, as readlinkat truncates silently. For
    // a 10-byte target the buffer has 11 and n is 10, so it is complete; if the link now holds 20
    // bytes, n is 11 and the read is repeated with 22.
    std::vector<char> buffer(static_cast<size_t>(st.st_size) + 1);
    for (;;) {
        const ssize_t n =
            ::readlinkat(parent.fd, parent.name.c_str(), buffer.data(), buffer.size());
        if (n < 0) return errno;
        if (static_cast<size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<size_t>(n));
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

int compareLinks(const ConfinedDir& aRoot, std::string_view a, const ConfinedDir& bRoot,
                 std::string_view b, bool& same) {
    same = false;
    std::string ta, tb;
    if (const int rc = linkTarget(descriptorOf(aRoot), a, ta)) return rc;
    if (const int rc = linkTarget(descriptorOf(bRoot), b, tb)) return rc;
    same = ta == tb;
    return 0;
}

void setReadBackFault(ReadBackFault alter) {
    g_readBackFault.store(alter);
}

}  // namespace dorvan::platform
