#include "platform/file_replacement.h"

#include <cerrno>

#include "platform/confined_dir.h"
#include "platform/handles_win32.h"
#include "platform/paths.h"

namespace dorvan::platform {

using namespace win32;

namespace {

constexpr std::wstring_view kTempTag = L".dorvan-save-";
constexpr size_t kBlock = 256 * 1024;
constexpr int kNameTries = 100;
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

std::string folderOf(const std::string& path) {
    const std::string folder = directoryPart(path);
    return folder.empty() ? std::string(".") : folder;
}

// Whether the file at target may be replaced: a missing one may be created; an existing one
// must be a file whose read-only attribute is clear. attributes receives its attributes
// (INVALID_FILE_ATTRIBUTES for a missing file).
int checkReplaceable(const std::string& target, DWORD& attributes) {
    attributes = ::GetFileAttributesW(longPath(target).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const int rc = lastErrno();
        return rc == ENOENT ? 0 : rc;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return EACCES;
    return 0;
}

// Removes the temporary files of target that no live writer holds open: what a killed run
// left. A writer keeps its file open without sharing deletion, so only a dead one's opens.
void removeStaleTemps(const std::string& folder, const std::wstring& prefix) {
    const std::wstring pattern = longPath(withTrailingSeparator(folder)) + prefix + L"*";
    WIN32_FIND_DATAW found;
    const HANDLE search =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                           FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name.size() != prefix.size() + 6) continue;
        const std::wstring path = longPath(withTrailingSeparator(folder)) + name;
        const HANDLE h = ::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        deleteHandle(h);
        ::CloseHandle(h);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

int writeAll(HANDLE h, const char* data, size_t size) {
    while (size > 0) {
        const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD n = 0;
        if (!::WriteFile(h, data, want, &n, nullptr)) return lastErrno();
        if (n == 0) return EIO;
        data += n;
        size -= n;
    }
    return 0;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path) {
    if (path.empty()) {
        m_error = ENOENT;
        return;
    }
    m_target = path;
    DWORD old = INVALID_FILE_ATTRIBUTES;
    if ((m_error = checkReplaceable(m_target, old))) return;
    const std::string folder = folderOf(m_target);
    std::wstring name = widen(fileNamePart(m_target));
    const std::wstring prefix =
        tempName(name, kTempTag).substr(0, 1 + name.size() + kTempTag.size());
    removeStaleTemps(folder, prefix.size() > 255 - 6 ? prefix.substr(0, 255 - 6) : prefix);
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        m_temp = withTrailingSeparator(folder) + narrow(tempName(name, kTempTag));
        // Not shared for deleting while it is written: the mark of a live writer.
        const HANDLE h =
            ::CreateFileW(longPath(m_temp).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            m_handle = handleOf(h);
            break;
        }
        m_error = lastErrno();
        if (m_error != EEXIST) break;
    }
    if (!m_handle.valid()) {
        m_temp.clear();
        if (m_error == 0) m_error = EEXIST;
        return;
    }
    m_error = 0;
    if (old != INVALID_FILE_ATTRIBUTES && (old & kKeptAttributes) != 0)
        m_error = setBasicInfo(toHandle(m_handle), old & kKeptAttributes, nullptr);
    if (m_error != 0) discard();
}

FileReplacement::~FileReplacement() {
    discard();
}

void FileReplacement::write(std::string_view data) {
    if (m_error != 0 || !m_handle.valid()) return;
    m_buffer.append(data);
    if (m_buffer.size() >= kBlock) flush();
}

void FileReplacement::flush() {
    if (m_error == 0 && !m_buffer.empty())
        m_error = writeAll(toHandle(m_handle), m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

// Windows gives no cheaper way to put a file in place that stays as safe: the same.
int FileReplacement::commitUnsynced() {
    return commit();
}

int FileReplacement::commit() {
    if (!m_handle.valid()) return m_error != 0 ? m_error : EBADF;
    flush();
    if (m_error == 0 && !::FlushFileBuffers(toHandle(m_handle))) m_error = lastErrno();
    ConfinedDir folder;
    if (m_error == 0) m_error = ConfinedDir::openRoot(folderOf(m_target), folder);
    const std::wstring name = widen(fileNamePart(m_target));
    if (m_error == 0) {
        // POSIX semantics replace a set file that a run holds open and locked; where the
        // system renames only the classic way, the old file is first renamed aside (it is
        // open with deletion shared) and goes once the last handle on it closes.
        m_error = renameHandle(toHandle(m_handle), toHandle(folder.nativeHandle()), name, true);
        if (m_error == EACCES || m_error == EBUSY) {
            UniqueHandle old;
            if (openLevel(toHandle(folder.nativeHandle()), name, DELETE, FILE_OPEN,
                          FILE_NON_DIRECTORY_FILE, 0, old) == 0) {
                const std::wstring aside = tempName(name, L".dorvan-old-");
                if (renameHandle(old.get(), toHandle(folder.nativeHandle()), aside, false) == 0) {
                    m_error = renameHandle(toHandle(m_handle), toHandle(folder.nativeHandle()),
                                           name, false);
                    if (m_error == 0)
                        deleteHandle(old.get());
                    else
                        renameHandle(old.get(), toHandle(folder.nativeHandle()), name, false);
                }
            }
        }
    }
    if (m_error != 0) {
        const int err = m_error;
        discard();
        return err;
    }
    m_temp.clear();
    ::CloseHandle(toHandle(m_handle));
    m_handle = NativeHandle();
    return 0;
}

void FileReplacement::discard() {
    if (m_handle.valid()) {
        if (!m_temp.empty()) deleteHandle(toHandle(m_handle));
        ::CloseHandle(toHandle(m_handle));
    }
    m_temp.clear();
    m_handle = NativeHandle();
    m_buffer.clear();
}

int replaceFile(const std::string& path, std::string_view text) {
    FileReplacement file(path);
    file.write(text);
    return file.commit();
}

}  // namespace dorvan::platform
