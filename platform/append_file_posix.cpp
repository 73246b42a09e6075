#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/native_handle_posix.h"

namespace dorvan::platform {

namespace {

int refusalOf(mode_t mode) {
    if (S_ISREG(mode)) return 0;
    return S_ISDIR(mode) ? EISDIR : ENXIO;
}

int openFor(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

AppendFile::~AppendFile() {
    close();
}

void AppendFile::close() {
    if (m_handle.valid()) ::close(descriptorOf(m_handle));
    m_handle = NativeHandle();
    m_path.clear();
}

int AppendFile::attach(const std::string& path) {
    if (path.empty()) {
        close();
        return ENOENT;
    }
    struct stat st;
    const bool named = ::stat(path.c_str(), &st) == 0;
    if (m_handle.valid() && named && path == m_path && st.st_dev == m_device &&
        st.st_ino == m_inode) {
        m_size = st.st_size;
        return 0;
    }
    close();
    // A FIFO or a device is refused before it is opened, since opening one can wait for a
    // reader or act on the device; O_NONBLOCK covers one put there after the check.
    if (named && refusalOf(st.st_mode) != 0) return refusalOf(st.st_mode);
    // Opened as it is, and created only when missing: opening with O_CREAT locks the
    // folder, which every rotation check would pay for.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = openFor(path, kFlags);
    if (fd < 0 && errno == ENOENT) fd = openFor(path, kFlags | O_CREAT, 0666);
    if (fd < 0) return errno;
    const int err = ::fstat(fd, &st) != 0 ? errno : refusalOf(st.st_mode);
    if (err != 0) {
        ::close(fd);
        return err;
    }
    m_handle = handleOfDescriptor(fd);
    m_device = st.st_dev;
    m_inode = st.st_ino;
    m_size = st.st_size;
    m_path = path;
    return 0;
}

int AppendFile::moveAside(const std::string& aside) {
    if (!m_handle.valid()) return EBADF;
    // Without a lock (a file system that has none) the rename goes ahead all the same.
    while (::flock(descriptorOf(m_handle), LOCK_EX) != 0 && errno == EINTR) {
    }
    int err = 0;
    struct stat st;
    if (::stat(m_path.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode &&
        ::rename(m_path.c_str(), aside.c_str()) != 0)
        err = errno;
    close();  // which lets go of the lock
    return err;
}

int AppendFile::append(std::string_view data) {
    if (!m_handle.valid()) return EBADF;
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(descriptorOf(m_handle), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace dorvan::platform
