/*
 * Copies a file on Windows by filling a temporary file in the target's folder and renaming it over
 * the target through its open handle. prepareCopy opens the source, the folder and the temporary
 * file, then fills, flushes and optionally compares the copy; commit() sets the old file aside if
 * asked and calls place() for the rename. Here m_unnamed holds the handle of a file that does have
 * a name, and a non-empty m_temp means it is not renamed yet. dropCopy() relies on that mark to
 * choose between deleting the file and merely closing it.
 */
#include "platform/file_ops.h"

#include <windows.h>
#include <winioctl.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/handles_win32.h"
#include "platform/paths.h"

namespace dorvan::platform {

using namespace win32;

namespace {

constexpr DWORD kCopyBlock = 1024 * 1024;
// Bits outside this mask are not handed to the copy; sparseness is set separately by copySparse.
constexpr DWORD kCopiedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                    FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
constexpr int kTempAttempts = 100;

DWORD attributesAt(const std::string& path) {
    return ::GetFileAttributesW(longPath(path).c_str());
}

// WriteFile may take fewer bytes than asked, so the loop goes on from where the last write
// stopped.
int writeAll(HANDLE out, const char* data, DWORD size) {
    while (size > 0) {
        DWORD n = 0;
        if (!::WriteFile(out, data, size, &n, nullptr)) return lastErrno();
        data += n;
        size -= n;
    }
    return 0;
}

// Copies length bytes from the current offset of in to that of out.
int copyRange(HANDLE in, HANDLE out, uint64_t length, int64_t& copied) {
    // One buffer for each thread, reused from call to call, so copies running in parallel do not
    // overwrite each other's data.
    thread_local std::vector<char> buffer(kCopyBlock);
    while (length > 0) {
        // The smaller value is at most 1 MiB, so the cast loses nothing even when length is
        // UINT64_MAX. A 2.5 MiB file is then read as 1, 1 and 0.5 MiB, and a read of 0 bytes ends
        // the loop.
        const DWORD want = static_cast<DWORD>(length < kCopyBlock ? length : kCopyBlock);
        DWORD n = 0;
        if (!::ReadFile(in, buffer.data(), want, &n, nullptr)) return lastErrno();
        if (n == 0) break;  // the file shrank while it was read
        if (const int rc = writeAll(out, buffer.data(), n)) return rc;
        copied += n;
        length -= n;
    }
    return 0;
}

int seekTo(HANDLE h, int64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    return ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) ? 0 : lastErrno();
}

// A sparse source: only its allocated ranges are read, the copy is made sparse and its
// length set at the end, so that the holes stay holes. False where the system cannot say
// (then the whole file is copied).
bool copySparse(HANDLE in, HANDLE out, int64_t size, int64_t& copied, int& rc) {
    DWORD none = 0;
    // A file system without sparse files refuses this before anything is written, so the caller
    // can still copy the whole file.
    if (!::DeviceIoControl(out, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &none, nullptr))
        return false;
    FILE_ALLOCATED_RANGE_BUFFER query{};
    query.Length.QuadPart = size;
    // Up to 64 ranges come back from one query. With 100 ranges the first call gives 64 and
    // ERROR_MORE_DATA, and the next one, starting where the 64th ends, gives the other 36.
    std::vector<FILE_ALLOCATED_RANGE_BUFFER> ranges(64);
    for (;;) {
        DWORD got = 0;
        const BOOL ok =
            ::DeviceIoControl(in, FSCTL_QUERY_ALLOCATED_RANGES, &query, sizeof query, ranges.data(),
                              static_cast<DWORD>(ranges.size() * sizeof ranges[0]), &got, nullptr);
        const DWORD error = ok ? 0 : ::GetLastError();
        // Falling back to a whole copy is possible only while no data has been copied; later the
        // error goes out through rc, and true tells the caller not to start again.
        if (!ok && error != ERROR_MORE_DATA)
            return copied == 0 ? false : (rc = errnoFrom(error), true);
        const size_t count = got / sizeof ranges[0];
        for (size_t i = 0; i < count; ++i) {
            const int64_t start = ranges[i].FileOffset.QuadPart;
            // Both files move to the same offset, so the gap skipped in the copy remains a hole.
            if ((rc = seekTo(in, start)) || (rc = seekTo(out, start))) return true;
            if ((rc = copyRange(in, out, static_cast<uint64_t>(ranges[i].Length.QuadPart), copied)))
                return true;
        }
        // An empty answer ends the loop as well, since there would be no last range to continue
        // from.
        if (ok || count == 0) break;
        const auto& last = ranges[count - 1];
        query.FileOffset.QuadPart = last.FileOffset.QuadPart + last.Length.QuadPart;
        query.Length.QuadPart = size - query.FileOffset.QuadPart;
    }
    // Writing stops at the last allocated range, so a hole at the end has to come from the length:
    // a 10 MiB file with data only in its first 64 KiB would otherwise end at 64 KiB.
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    if (!::SetFileInformationByHandle(out, FileEndOfFileInfo, &end, sizeof end)) rc = lastErrno();
    // The holes count too, which gives the same figure as a whole copy would.
    copied = size;
    return true;
}

// The copy's data, then its attributes and times as the source had them when it was opened,
// then the data flushed: the copy is complete on the disk before it takes the target's name.
int fillTemp(HANDLE in, const BY_HANDLE_FILE_INFORMATION& info, HANDLE out, int64_t& copied) {
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    const int64_t size =
        static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    int rc = 0;
    copied = 0;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE) == 0 ||
        !copySparse(in, out, size, copied, rc)) {
        copied = 0;
        // The length is left open so that reading goes on to the real end of the file, not to the
        // size noted at opening.
        if ((rc = seekTo(in, 0)) == 0) rc = copyRange(in, out, UINT64_MAX, copied);
    }
    if (rc == 0 && !::FlushFileBuffers(out)) rc = lastErrno();
    if (rc == 0) {
        // The times are set after the last write, which would otherwise move them. With none of
        // the copied bits set, FILE_ATTRIBUTE_NORMAL is passed, because Windows takes 0 as "leave
        // unchanged".
        const DWORD attributes = info.dwFileAttributes & kCopiedAttributes;
        rc = setBasicInfo(out, attributes ? attributes : FILE_ATTRIBUTE_NORMAL,
                          &info.ftLastWriteTime, &info.ftLastAccessTime);
    }
    return rc;
}

// FILE_CREATE fails on a name already taken, and only that leads to another attempt. The one
// handle serves the whole life of the copy: reading for the comparison, writing, setting
// attributes, and DELETE access for the rename or the removal. Delete sharing is not granted, so
// others cannot rename or delete the file meanwhile.
int createTemp(HANDLE folder, const std::wstring& name, UniqueHandle& out, std::wstring& temp) {
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        temp = tempName(name);
        const int rc =
            openLevel(folder, temp, GENERIC_READ | GENERIC_WRITE | DELETE | FILE_WRITE_ATTRIBUTES,
                      FILE_CREATE, FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY,
                      FILE_ATTRIBUTE_NORMAL, out, false, FILE_SHARE_READ | FILE_SHARE_WRITE);
        if (rc != EEXIST) return rc;
    }
    return EEXIST;
}

// Gives "a/b" for "a/b/c.txt" and an empty view for "c.txt"; the view points into the argument,
// which must outlive it.
std::string_view folderOf(std::string_view relative) {
    for (size_t i = relative.size(); i > 0; --i)
        if (isDirSep(relative[i - 1])) return relative.substr(0, i - 1);
    return {};
}

std::string_view lastLevelOf(std::string_view relative) {
    for (size_t i = relative.size(); i > 0; --i)
        if (isDirSep(relative[i - 1])) return relative.substr(i);
    return relative;
}

}  // namespace

namespace win32 {

// A bare file name has no folder part, so the current directory is opened for it.
int openFolderOfPath(const std::string& path, ConfinedDir& folder, std::string& name) {
    std::string dir = directoryPart(path);
    name = fileNamePart(path);
    if (dir.empty()) dir = ".";
    return ConfinedDir::openRoot(dir, folder);
}

}  // namespace win32

bool fileExists(const std::string& path) {
    const DWORD attributes = attributesAt(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool directoryExists(const std::string& path) {
    const DWORD attributes = attributesAt(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so without the first
    // test a missing path would pass as a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int makeDirectory(const std::string& path) {
    return ::CreateDirectoryW(longPath(path).c_str(), nullptr) ? 0 : lastErrno();
}

// Works from the leaf upwards: a missing parent is made by a recursive call before the directory
// itself. The parent must be shorter than the path, which makes the recursion end.
int makeDirectories(const std::string& path) {
    if (path.empty()) return ENOENT;
    if (directoryExists(path)) return 0;
    // One trailing separator is cut off first, so that the parent of "a\b\" is sought from "a\b".
    const std::string parent =
        directoryPart(path.substr(0, path.size() - (endsWithSeparator(path) ? 1 : 0)));
    if (!parent.empty() && parent.size() < path.size() && !directoryExists(parent)) {
        // A drive ("C:\") or a share's root is there or not; it is never made.
        if (const int rc = makeDirectories(parent.substr(0, parent.size() - 1) + kDirSep)) {
            if (!directoryExists(parent)) return rc;
        }
    }
    const int rc = makeDirectory(path);
    // Another process may have made the directory since the check above; a file of that name still
    // gives EEXIST.
    if (rc == EEXIST && directoryExists(path)) return 0;
    return rc != 0 ? rc : (directoryExists(path) ? 0 : ENOTDIR);
}

PreparedCopy prepareCopy(const std::string& from, const std::string& to) {
    ConfinedDir fromFolder, toFolder;
    std::string fromName, toName;
    int rc = openFolderOfPath(from, fromFolder, fromName);
    if (rc == 0) rc = openFolderOfPath(to, toFolder, toName);
    if (rc == 0) return prepareCopy(fromFolder, fromName, toFolder, toName);
    // The error travels inside the object, so callers check error() before they commit.
    PreparedCopy failed;
    failed.m_error = rc;
    return failed;
}

// A link is copied as a link only where the system makes links without a privilege; the
// Windows form keeps none and says so.
PreparedCopy prepareLinkCopy(const ConfinedDir&, std::string_view, const ConfinedDir&,
                             std::string_view, const CopyOptions&) {
    PreparedCopy copy;
    copy.m_error = ENOTSUP;
    return copy;
}

PreparedCopy prepareCopy(const ConfinedDir& fromRoot, std::string_view from,
                         const ConfinedDir& toRoot, std::string_view to,
                         const CopyOptions& options) {
    if (options.link) return prepareLinkCopy(fromRoot, from, toRoot, to, options);
    PreparedCopy copy;
    copy.m_verify = options.verify;
    copy.m_keep = options.keep;
    if (!validRelative(from) || !validRelative(to)) {
        copy.m_error = EINVAL;
        return copy;
    }
    // Until they are released into copy below, these locals own the handles and close them on an
    // early return.
    UniqueHandle source, folder, temp;
    // A source that became a link, a folder or a device since the scan is refused.
    if ((copy.m_error =
             openBeneath(toHandle(fromRoot.nativeHandle()), from, GENERIC_READ, FILE_OPEN,
                         FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY, source)))
        return copy;
    // Size, attributes and times are read from the open handle, so they belong to the very file
    // that is copied, whatever happens to its path.
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(source.get(), &info)) {
        copy.m_error = lastErrno();
        return copy;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        copy.m_error = EINVAL;
        return copy;
    }
    if ((copy.m_error = openBeneath(toHandle(toRoot.nativeHandle()), folderOf(to), kFolderAccess,
                                    FILE_OPEN, FILE_DIRECTORY_FILE, folder)))
        return copy;
    copy.m_name.assign(lastLevelOf(to));
    std::wstring tempWide;
    // Made in the target's own folder, so that the final rename stays within one directory.
    if ((copy.m_error = createTemp(folder.get(), widen(copy.m_name), temp, tempWide))) return copy;
    copy.m_temp = narrow(tempWide);
    // From here on the copy owns all three handles, and a failure has to go through discard(),
    // which also deletes the temporary file.
    copy.m_source = handleOf(source.release());
    copy.m_folder = handleOf(folder.release());
    copy.m_unnamed = handleOf(temp.release());
    copy.m_facts.mode = info.dwFileAttributes;
    copy.m_facts.size =
        static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    copy.m_error = fillTemp(toHandle(copy.m_source), info, toHandle(copy.m_unnamed), copy.m_bytes);
    if (copy.m_error == 0) copy.m_error = copy.verifyNamed();
    if (copy.m_error != 0) copy.discard();
    return copy;
}

// Compares through the handles already open, so neither file is looked up by name again. Without
// m_verify it gives 0, which lets prepareCopy call it unconditionally.
int PreparedCopy::verifyNamed() {
    if (!m_verify) return 0;
    bool same = false;
    if (const int rc = compareOpenHandles(toHandle(m_source), toHandle(m_unnamed), true, same))
        return rc;
    return same ? 0 : EIO;
}

void PreparedCopy::dropCopy() {
    if (m_unnamed.valid()) {
        // A temporary file not yet renamed goes when its handle closes.
        if (!m_temp.empty()) {
            // fillTemp may have made the file read-only, which would block its deletion, so the
            // attributes are reset first.
            setBasicInfo(toHandle(m_unnamed), FILE_ATTRIBUTE_NORMAL, nullptr);
            deleteHandle(toHandle(m_unnamed));
        }
        ::CloseHandle(toHandle(m_unnamed));
    }
    m_unnamed = NativeHandle();
    m_temp.clear();
}

// May be called repeatedly: each handle is reset after closing, so a second call finds nothing to
// close.
void PreparedCopy::discard() {
    dropCopy();
    if (m_source.valid()) ::CloseHandle(toHandle(m_source));
    m_source = NativeHandle();
    if (m_folder.valid()) ::CloseHandle(toHandle(m_folder));
    m_folder = NativeHandle();
}

int PreparedCopy::commit() {
    m_keptAs.clear();
    m_keepFailed = false;
    // A failed preparation gives its own error again; a second commit() finds the handle gone and
    // gives EINVAL.
    if (!m_unnamed.valid()) return m_error ? m_error : EINVAL;
    if (m_keep.root && m_folder.valid()) {
        // ENOENT means there is no old file to keep, and the commit goes on.
        const int rc = keepFileIn(toHandle(m_folder), m_name, m_keep, false, m_keptAs);
        if (rc != 0 && rc != ENOENT) {
            m_keepFailed = true;
            discard();
            return rc;
        }
    }
    const int rc = place();
    // The folder handle must still be open here. If putting the file back fails, m_keptAs stays
    // set, so the caller can learn where the old file is.
    if (rc != 0 && !m_keptAs.empty() &&
        putBackIn(toHandle(m_folder), m_name, m_keep, m_keptAs) == 0)
        m_keptAs.clear();
    // After a successful place() this only closes the copy; after a failed one it deletes it. The
    // source and folder handles stay open until discard().
    dropCopy();
    return rc;
}

int PreparedCopy::place() {
    const std::wstring name = widen(m_name);
    int rc = renameHandle(toHandle(m_unnamed), toHandle(m_folder), name, true);
    if (rc == EACCES) {
        // A read-only file where the classic rename cannot replace it: its bit cleared
        // first, as a copy replaces the file whatever its attributes.
        UniqueHandle old;
        if (openLevel(toHandle(m_folder), name, FILE_WRITE_ATTRIBUTES, FILE_OPEN,
                      FILE_NON_DIRECTORY_FILE, 0, old, true) == 0) {
            BY_HANDLE_FILE_INFORMATION info{};
            // Without the read-only bit the refusal has another cause, and the first EACCES is
            // returned.
            if (::GetFileInformationByHandle(old.get(), &info) &&
                (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
                // Read-only plus hidden, 3, becomes 2; read-only alone becomes 0, which would
                // change nothing, so FILE_ATTRIBUTE_NORMAL takes its place.
                const DWORD cleared = info.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY;
                setBasicInfo(old.get(), cleared ? cleared : FILE_ATTRIBUTE_NORMAL, nullptr);
                // Closed before the second attempt, since an open handle on the old file can
                // itself prevent its replacement.
                old.reset();
                rc = renameHandle(toHandle(m_unnamed), toHandle(m_folder), name, true);
            }
        }
    }
    // Tells dropCopy() that the file now bears its final name; with m_temp still set it would
    // delete the copy just placed.
    if (rc == 0) m_temp.clear();
    return rc;
}

int deleteFileRefusingReadOnly(const std::string& path) {
    ConfinedDir folder;
    std::string name;
    // Only the folder is opened from the full path; the file is then handled by name beneath it,
    // under ConfinedDir's rules.
    if (const int rc = openFolderOfPath(path, folder, name)) return rc;
    return folder.deleteFileRefusingReadOnly(name);
}

int setAttributes(const std::string& path, uint32_t attr) {
    ConfinedDir folder;
    std::string name;
    if (const int rc = openFolderOfPath(path, folder, name)) return rc;
    return folder.setAttributes(name, attr);
}

}  // namespace dorvan::platform
