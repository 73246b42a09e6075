#include "platform/c_file.h"

#include <fcntl.h>
#include <io.h>

#include "platform/handles_win32.h"

namespace dorvan::platform {

using namespace win32;

// Opened with every sharing allowed, deletion included, so that a file being read can still
// be renamed over or deleted, as on Linux.
std::FILE* openForReading(const std::string& path) {
    const HANDLE h = ::CreateFileW(longPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno = lastErrno();
        return nullptr;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(h);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, "rb");
    if (!file) ::_close(fd);
    return file;
}

}  // namespace dorvan::platform
