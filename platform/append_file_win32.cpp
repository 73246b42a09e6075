/*
 * Holds a disk file open for appending through a Win32 handle and notices when its path has come
 * to name another file. attach keeps or opens the file and records its path and identity; append
 * writes through that handle. moveAside renames the file and closes it, so attach has to run again
 * before the next append.
 */
#include "platform/append_file.h"

#include <cerrno>

#include "platform/handles_win32.h"

namespace dorvan::platform {

using namespace win32;

AppendFile::~AppendFile() {
    close();
}

void AppendFile::close() {
    if (m_handle.valid()) ::CloseHandle(toHandle(m_handle));
    m_handle = NativeHandle();
    m_path.clear();
}

int AppendFile::attach(const std::string& path) {
    if (path.empty()) {
        close();
        return ENOENT;
    }
    if (m_handle.valid() && path == m_path && isFileAtPath(toHandle(m_handle), path)) {
        LARGE_INTEGER size{};
        if (::GetFileSizeEx(toHandle(m_handle), &size)) m_size = size.QuadPart;
        return 0;
    }
    // From here on a failure leaves nothing open, since the members are filled only after the last
    // check has passed.
    close();
    // Appending only, so that every write lands whole at the end whoever else appends;
    // shared for deleting, so that another run may move the file aside meanwhile.
    const HANDLE h = ::CreateFileW(longPath(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                   kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastErrno();
    // Closes the handle on each early return below, until release() hands it to m_handle.
    UniqueHandle held(h);
    if (::GetFileType(h) != FILE_TYPE_DISK) return ENXIO;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return lastErrno();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
    m_device = info.dwVolumeSerialNumber;
    // Widened before the shift, as a DWORD has only 32 bits: high 1 and low 5 give 0x100000005.
    m_inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    m_size = static_cast<long long>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) |
                                    info.nFileSizeLow);
    m_handle = handleOf(held.release());
    m_path = path;
    return 0;
}

int AppendFile::moveAside(const std::string& aside) {
    if (!m_handle.valid()) return EBADF;
    lockMarkerByte(toHandle(m_handle), true);
    int err = 0;
    // If the path names another file by now, or none, the rename is skipped and the result is 0.
    if (isFileAtPath(toHandle(m_handle), m_path) &&
        !::MoveFileExW(longPath(m_path).c_str(), longPath(aside).c_str(),
                       MOVEFILE_REPLACE_EXISTING))
        err = lastErrno();
    close();  // which lets go of the lock
    return err;
}

int AppendFile::append(std::string_view data) {
    if (!m_handle.valid()) return EBADF;
    size_t done = 0;
    while (done < data.size()) {
        const size_t left = data.size() - done;
        // WriteFile counts in a DWORD, so one call is given at most 1 GiB: 2.5 GiB take at least
        // three calls.
        const DWORD want = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD n = 0;
        if (!::WriteFile(toHandle(m_handle), data.data() + done, want, &n, nullptr))
            return lastErrno();
        done += n;
    }
    return 0;
}

}  // namespace dorvan::platform
