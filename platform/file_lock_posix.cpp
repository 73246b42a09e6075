#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/native_handle_posix.h"

namespace dorvan::platform {

namespace {

constexpr int kTries = 10;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : m_handle(other.m_handle.release()) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        m_handle = other.m_handle.release();
    }
    return *this;
}

int FileLock::tryLock(const std::string& path) {
    release();
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // Opened for reading only, so a read-only set file can be locked too; without
        // blocking, so a FIFO put in its place cannot hang the run.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return errno;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno == EAGAIN ? EWOULDBLOCK : errno;
            ::close(fd);
            return err;
        }
        // A save renames a new file over the old one: the lock must be on the file that
        // the path names now, or the next run would lock the other one.
        m_handle = handleOfDescriptor(fd);
        if (isFileOf(path)) return 0;
        release();
    }
    return EWOULDBLOCK;
}

bool FileLock::isFileOf(const std::string& path) const {
    struct stat locked, named;
    return m_handle.valid() && ::fstat(descriptorOf(m_handle), &locked) == 0 &&
           ::stat(path.c_str(), &named) == 0 && sameFile(locked, named);
}

void FileLock::release() {
    if (m_handle.valid()) ::close(descriptorOf(m_handle));
    m_handle = NativeHandle();
}

}  // namespace dorvan::platform
