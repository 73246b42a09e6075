#pragma once
// What the Windows files of this folder share: UTF-8 and UTF-16 text, long paths, owned
// handles, Win32 errors as the errno values the layer gives, and opening below a folder's
// handle without following a reparse point.
//
// A HANDLE is kept in the bits of a NativeHandle (native_handle.h); INVALID_HANDLE_VALUE is
// its "no handle".

#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_facts.h"
#include "platform/kept_files.h"
#include "platform/native_handle.h"

namespace dorvan::platform::win32 {

// Classes of Windows 10 that the headers number only for some _WIN32_WINNT values.
inline constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
inline constexpr auto kFileCaseSensitiveInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(23);

inline constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A full path for the …W calls: "\\?\C:\a\b" or "\\?\UNC\server\share\a", so that no
// 260-character limit applies and no level is reinterpreted; a relative path is made full
// against the current folder first, and "/" becomes "\".
std::wstring longPath(std::string_view path);
// The inverse for paths the system gives: the "\\?\" prefix removed.
std::string shortForm(std::wstring_view path);

// The errno value for a Win32 error code (ERROR_FILE_NOT_FOUND gives ENOENT...).
int errnoFrom(DWORD error);
inline int lastErrno() {
    return errnoFrom(::GetLastError());
}
// The errno value for an NTSTATUS.
int errnoFromStatus(NTSTATUS status);
// A Win32 error code that stands for an errno value, for the system's text of it.
DWORD win32From(int code);

inline HANDLE toHandle(NativeHandle handle) {
    return reinterpret_cast<HANDLE>(handle.value());
}
inline NativeHandle handleOf(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE || handle == nullptr
               ? NativeHandle()
               : NativeHandle(reinterpret_cast<intptr_t>(handle));
}

class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE h) : m_h(h) {}
    UniqueHandle(UniqueHandle&& other) noexcept
        : m_h(std::exchange(other.m_h, INVALID_HANDLE_VALUE)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.m_h, INVALID_HANDLE_VALUE));
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }
    HANDLE get() const { return m_h; }
    bool valid() const { return m_h != INVALID_HANDLE_VALUE && m_h != nullptr; }
    HANDLE release() { return std::exchange(m_h, INVALID_HANDLE_VALUE); }
    void reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (valid()) ::CloseHandle(m_h);
        m_h = h;
    }

  private:
    HANDLE m_h = INVALID_HANDLE_VALUE;
};

// The levels of a relative path: "\" or "/" between them, none empty, "." or "..", none
// holding a character no Windows name may hold (":" would name a stream). False otherwise.
bool splitRelative(std::string_view relative, std::wstring& first, std::wstring_view& rest,
                   std::wstring& storage);
bool validRelative(std::string_view relative);

// Opens one level by name below the open folder dir (NtCreateFile with dir as its
// RootDirectory), never following a reparse point. disposition and options are
// NtCreateFile's (FILE_OPEN, FILE_CREATE...; FILE_DIRECTORY_FILE...). A reparse point
// (a symbolic link, a junction) is refused with ELOOP unless acceptReparse is set: then the
// handle is of the reparse point itself. Gives 0 or an errno.
// share is whom else the file is opened to (a copy being written shares no deletion, so that
// no remover of leftover copies takes it).
int openLevel(HANDLE dir, std::wstring_view name, ACCESS_MASK access, ULONG disposition,
              ULONG options, ULONG attributes, UniqueHandle& out, bool acceptReparse = false,
              ULONG share = kShareAll);

// Opens relative below dir level by level: every folder on the way opened on its own, a
// reparse point at any level (the last included) refused with ELOOP; the last level opened
// with access, disposition and options. "" opens dir itself again. Gives 0 or an errno
// (EINVAL for a malformed path).
int openBeneath(HANDLE dir, std::string_view relative, ACCESS_MASK access, ULONG disposition,
                ULONG options, UniqueHandle& out, ULONG attributes = 0);
// The folder holding relative's last level (opened for listing and creating) and that
// level's name.
int openParentBeneath(HANDLE dir, std::string_view relative, UniqueHandle& parent,
                      std::wstring& name);

// The access a folder handle of this layer is opened with: listing, creating below,
// traversing, reading and writing its attributes, renaming relative to it.
inline constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_ADD_FILE |
                                             FILE_ADD_SUBDIRECTORY | FILE_TRAVERSE |
                                             FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// Facts of an open file or folder. Gives 0 or an errno.
int factsOfHandle(HANDLE h, std::wstring_view name, FileFacts& facts, EntryKind& kind,
                  OtherKind& other);
// The facts as listings keep them, from what the system tells of an entry.
void factsFrom(DWORD attributes, const FILETIME& written, int64_t size, FileFacts& facts,
               EntryKind& kind, OtherKind& other);
int32_t dosTimeFromFileTime(const FILETIME& written);

// Renames the open file h to name in the open folder dir, replacing what is there when
// replace is set: POSIX semantics where the system has them (an open target is replaced
// too), the classic rename where it has not. Gives 0 or an errno.
int renameHandle(HANDLE h, HANDLE dir, std::wstring_view name, bool replace);
// Marks the open file h (opened with DELETE) to go when its last handle closes.
int deleteHandle(HANDLE h);
// Sets attributes (FILE_ATTRIBUTE_*) and, where not null, the last-write time.
int setBasicInfo(HANDLE h, DWORD attributes, const FILETIME* written,
                 const FILETIME* accessed = nullptr);

// ".<name>.dorvan-XXXXXX" with six random letters: the names copies are made under.
std::wstring tempName(std::wstring_view name, std::wstring_view tag = L".dorvan-");

}  // namespace dorvan::platform::win32

#include <functional>

#include "platform/confined_dir.h"
#include "platform/directory.h"

namespace dorvan::platform::win32 {

// Lists the open folder dir (opened with FILE_LIST_DIRECTORY) as forEachEntry() does,
// through the handle: large batches of entries with their facts, no name looked up again.
int forEachEntryOfHandle(HANDLE dir, const std::function<void(const DirEntry&)>& visit);

}  // namespace dorvan::platform::win32

namespace dorvan::platform::win32 {

// Whether the open files a and b hold the same bytes, read from their starts. With
// readBack, b is a copy just written and the test fault of file_compare.h, if set, alters
// what is read of it. Gives 0 with same set, or an errno.
int compareOpenHandles(HANDLE a, HANDLE b, bool readBack, bool& same);

// A full path's folder opened as a root, and the path's last level.
int openFolderOfPath(const std::string& path, ConfinedDir& folder, std::string& name);

}  // namespace dorvan::platform::win32

namespace dorvan::platform::win32 {

// Whether the open file h is the one that path names now (volume and file index).
bool isFileAtPath(HANDLE h, const std::string& path);

// Locks one byte far past any file's end: LockFileEx's locks keep others from reading and
// writing the range they cover, and this one covers nothing the file holds. Without waiting
// when wait is false; gives 0, EWOULDBLOCK when another handle holds it, or an errno.
int lockMarkerByte(HANDLE h, bool wait);

}  // namespace dorvan::platform::win32

namespace dorvan::platform::win32 {

// keepFile (kept_files.h) for a file named name in the open folder dir, and the move of a
// kept file back to name there: the copy that keeps the file it replaces uses them.
int keepFileIn(HANDLE dir, const std::string& name, const KeepPlace& place, bool refuseReadOnly,
               std::string& keptAs);
int putBackIn(HANDLE dir, const std::string& name, const KeepPlace& place,
              const std::string& keptAs);

}  // namespace dorvan::platform::win32
