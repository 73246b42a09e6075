#include "platform/file_lock.h"

#include <cerrno>
#include <utility>

#include "platform/handles_win32.h"

namespace dorvan::platform {

using namespace win32;

namespace {

constexpr int kTries = 8;

}  // namespace

// The set file itself is locked, as on Linux, but by one byte far past its end
// (lockMarkerByte): readers are not kept from its contents, and since the handle shares
// deleting, a save may rename a new file over it while the lock is held.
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
        const HANDLE h = ::CreateFileW(longPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return lastErrno();
        UniqueHandle held(h);
        if (::GetFileType(h) != FILE_TYPE_DISK) return EINVAL;
        if (const int rc = lockMarkerByte(h, false)) return rc;
        m_handle = handleOf(held.release());
        if (isFileOf(path)) return 0;
        release();
    }
    return EWOULDBLOCK;
}

bool FileLock::isFileOf(const std::string& path) const {
    return m_handle.valid() && isFileAtPath(toHandle(m_handle), path);
}

void FileLock::release() {
    if (m_handle.valid()) ::CloseHandle(toHandle(m_handle));
    m_handle = NativeHandle();
}

}  // namespace dorvan::platform
