#include "platform/readable_file.h"

#include <cerrno>

#include "platform/error_text.h"
#include "platform/handles_win32.h"

namespace dorvan::platform {

using namespace win32;

std::string whyNotReadable(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(longPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return systemErrorText(lastErrno());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return systemErrorText(EISDIR);
    // Opened, not only asked: the reader opens the file the same way.
    const HANDLE h = ::CreateFileW(longPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return systemErrorText(lastErrno());
    const DWORD type = ::GetFileType(h);
    ::CloseHandle(h);
    return type == FILE_TYPE_DISK ? std::string() : "not a regular file";
}

}  // namespace dorvan::platform
