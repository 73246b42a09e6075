#include "platform/readable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error_text.h"

namespace dorvan::platform {

std::string whyNotReadable(const std::string& path) {
    struct stat facts {};
    if (stat(path.c_str(), &facts) != 0) return systemErrorText(errno);
    if (S_ISDIR(facts.st_mode)) return systemErrorText(EISDIR);
    if (!S_ISREG(facts.st_mode)) return "not a regular file";
    // Opened, not only asked (access() answers for the real user, and root passes it): the
    // reader opens the file the same way.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return systemErrorText(errno);
    close(fd);
    return {};
}

}  // namespace dorvan::platform
