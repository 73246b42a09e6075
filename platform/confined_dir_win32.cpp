/*
 * Opens, creates, lists, inspects and deletes entries below a root folder that is held as an open
 * handle. openRoot turns a full path into that handle; the other operations start from it and hand
 * relative names to openBeneath, openParentBeneath or openLevel. makeFolders and linkIn go down
 * one level at a time, keeping the folder just passed open while the next is opened inside it.
 * Most operations give 0 or an errno, while linkIn answers with text.
 */
#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/confined_dir.h"
#include "platform/handles_win32.h"

namespace dorvan::platform {

using namespace win32;

namespace {

std::atomic<BeneathResolution> g_resolution{BeneathResolution::Walk};

// What a folder opened for reading only is opened with: a source on a medium that cannot
// be written is still read.
constexpr ACCESS_MASK kReadFolderAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
// The attribute bits a file or folder is given; the others are the system's own.
constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                      FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// Only EACCES leads to the second try with less access; a missing name or one that is no folder
// fails at once with its own errno. The caller is not told which access the handle ended up with.
int openFolderBeneath(HANDLE dir, std::string_view relative, UniqueHandle& out) {
    int rc = openBeneath(dir, relative, kFolderAccess, FILE_OPEN, FILE_DIRECTORY_FILE, out);
    if (rc == EACCES)
        rc = openBeneath(dir, relative, kReadFolderAccess, FILE_OPEN, FILE_DIRECTORY_FILE, out);
    return rc;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

// Every level is opened from the one before by the system's own relative open, the only
// form there is here.
void setBeneathResolution(BeneathResolution how) {
    g_resolution = how;
}

BeneathResolution beneathResolution() {
    return BeneathResolution::Walk;
}

ConfinedDir::ConfinedDir(ConfinedDir&& other) noexcept : m_handle(other.m_handle.release()) {}

ConfinedDir& ConfinedDir::operator=(ConfinedDir&& other) noexcept {
    // Without this test a self-assignment would close the handle and then keep its dead value.
    if (this != &other) {
        if (m_handle.valid()) ::CloseHandle(toHandle(m_handle));
        m_handle = other.m_handle.release();
    }
    return *this;
}

ConfinedDir::~ConfinedDir() {
    if (m_handle.valid()) ::CloseHandle(toHandle(m_handle));
}

int ConfinedDir::openRoot(const std::string& path, ConfinedDir& out) {
    if (path.empty()) return ENOENT;
    const std::wstring full = longPath(path);
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. The flag lets plain files
    // through as well, hence the attribute check below, which gives ENOTDIR. out is assigned only
    // once everything has succeeded.
    HANDLE h = ::CreateFileW(full.c_str(), kFolderAccess, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
        h = ::CreateFileW(full.c_str(), kReadFolderAccess, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastErrno();
    UniqueHandle held(h);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return lastErrno();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ENOTDIR;
    out = ConfinedDir(handleOf(held.release()));
    return 0;
}

int ConfinedDir::openFolder(std::string_view relative, ConfinedDir& out) const {
    UniqueHandle h;
    if (const int rc = openFolderBeneath(toHandle(m_handle), relative, h)) return rc;
    out = ConfinedDir(handleOf(h.release()));
    return 0;
}

// Creates what is missing and opens what exists, level by level: for "a/b/c" it handles a, then b
// inside a, then c inside b. Folders made before a failure stay. An empty path means the root
// itself, which needs no work.
int ConfinedDir::makeFolders(std::string_view relative) const {
    if (relative.empty()) return 0;
    // Checked as a whole before the first level, so that a path refused here leaves no folders
    // behind.
    if (!validRelative(relative)) return EINVAL;
    UniqueHandle held;
    HANDLE current = toHandle(m_handle);
    for (;;) {
        size_t end = 0;
        while (end < relative.size() && !isSeparator(relative[end])) ++end;
        UniqueHandle next;
        // Made here or by someone else meanwhile: either way it is opened.
        if (const int rc = openLevel(current, widen(relative.substr(0, end)), kFolderAccess,
                                     FILE_OPEN_IF, FILE_DIRECTORY_FILE, 0, next))
            return rc;
        if (end == relative.size()) return 0;
        // current is a bare copy of the handle, so it has to be fetched again once held owns the
        // new level.
        held = std::move(next);
        current = held.get();
        relative.remove_prefix(end + 1);
    }
}

int ConfinedDir::statEntry(std::string_view relative, FileFacts& facts, EntryKind& kind,
                           OtherKind& other) const {
    if (relative.empty()) return factsOfHandle(toHandle(m_handle), {}, facts, kind, other);
    UniqueHandle parent;
    std::wstring name;
    if (const int rc = openParentBeneath(toHandle(m_handle), relative, parent, name)) return rc;
    UniqueHandle h;
    // Accepting a reparse point makes the facts those of the link itself and not of its target.
    if (const int rc = openLevel(parent.get(), name, FILE_READ_ATTRIBUTES, FILE_OPEN, 0, 0, h,
                                 /*acceptReparse=*/true))
        return rc;
    return factsOfHandle(h.get(), name, facts, kind, other);
}

int ConfinedDir::forEachEntry(std::string_view relative,
                              const std::function<void(const DirEntry&)>& visit) const {
    UniqueHandle h;
    if (const int rc = openBeneath(toHandle(m_handle), relative, kReadFolderAccess, FILE_OPEN,
                                   FILE_DIRECTORY_FILE, h))
        return rc;
    return forEachEntryOfHandle(h.get(), visit);
}

int ConfinedDir::deleteFileRefusingReadOnly(std::string_view relative) const {
    UniqueHandle parent;
    std::wstring name;
    if (const int rc = openParentBeneath(toHandle(m_handle), relative, parent, name)) return rc;
    UniqueHandle h;
    if (const int rc = openLevel(parent.get(), name, DELETE, FILE_OPEN, 0, 0, h, true)) return rc;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h.get(), &info)) return lastErrno();
    const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // A link to a folder can carry the directory attribute too, so links are exempt from both
    // tests: the link goes and its target stays.
    if (!link && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
    if (!link && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return EACCES;
    // Deletion goes through the handle that was just examined, so another file put under the name
    // meanwhile is not the one removed.
    return deleteHandle(h.get());
}

int ConfinedDir::setAttributes(std::string_view relative, uint32_t attr) const {
    UniqueHandle h;
    if (const int rc =
            openBeneath(toHandle(m_handle), relative, FILE_WRITE_ATTRIBUTES, FILE_OPEN, 0, h))
        return rc;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h.get(), &info)) return lastErrno();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) return EINVAL;
    // Bits outside the mask keep their present value. With 0x2020 on the file and 0x11 in attr,
    // the archive bit 0x20 goes, read-only 0x1 comes, the directory bit 0x10 is ignored, and the
    // result is 0x2001.
    const DWORD wanted =
        (info.dwFileAttributes & ~kSettableAttributes) | (attr & kSettableAttributes);
    if (wanted == info.dwFileAttributes) return 0;
    // Zero would tell the system to leave the attributes as they are, so clearing the last one
    // takes FILE_ATTRIBUTE_NORMAL.
    return setBasicInfo(h.get(), wanted ? wanted : FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Gives the path down to the first reparse point, that one included: "a/b" for "a/b/c" when b is a
// link. An empty result means no link was met, but also an invalid path or a level that could not
// be opened or examined.
std::string ConfinedDir::linkIn(std::string_view relative) const {
    if (!validRelative(relative)) return {};
    UniqueHandle held;
    HANDLE current = toHandle(m_handle);
    size_t start = 0;
    for (;;) {
        size_t end = start;
        while (end < relative.size() && !isSeparator(relative[end])) ++end;
        UniqueHandle next;
        if (openLevel(current, widen(relative.substr(start, end - start)), FILE_READ_ATTRIBUTES,
                      FILE_OPEN, 0, 0, next, true) != 0)
            return {};
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(next.get(), &info)) return {};
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            return std::string(relative.substr(0, end));
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || end == relative.size())
            return {};
        held = std::move(next);
        current = held.get();
        start = end + 1;
    }
}

}  // namespace dorvan::platform
