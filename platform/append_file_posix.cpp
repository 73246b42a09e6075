#include "platform/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace dorvan::platform {

int appendToFile(const std::string& path, std::string_view data) {
    if (path.empty()) return ENOENT;
    // Opened as it is, and created only when that fails: opening with O_CREAT locks the
    // folder, which a log written for every file would pay for on every line.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY;
    int fd;
    do {
        fd = open(path.c_str(), kFlags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENOENT) {
        do {
            fd = open(path.c_str(), kFlags | O_CREAT, 0666);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) return errno;
    int err = 0;
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    return err;
}

}  // namespace dorvan::platform
