/*
 * Syncs through a descriptor of each folder it can open, telling file systems apart by device
 * number.
 */
#include "platform/file_system_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace dorvan::platform {

int syncFileSystemsOf(const std::vector<std::string>& folders) {
    std::vector<dev_t> done;
    bool syncAll = false;
    int firstError = 0;
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT && errno != ENOTDIR) syncAll = true;
            continue;
        }
        struct stat st;
        bool seen = false;
        if (::fstat(fd, &st) == 0) {
            for (dev_t dev : done) seen = seen || dev == st.st_dev;
            // Recorded before the flush, so a failed one is not retried for later folders there.
            if (!seen) done.push_back(st.st_dev);
        }
        // When fstat fails, seen stays false and the folder is flushed regardless.
        if (!seen && ::syncfs(fd) != 0 && firstError == 0) firstError = errno;
        ::close(fd);
    }
    // sync() returns no status, so this fallback cannot add to firstError.
    if (syncAll) ::sync();
    return firstError;
}

}  // namespace dorvan::platform
