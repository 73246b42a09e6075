#include "platform/handles_win32.h"

#include <ntstatus.h>

#include <cerrno>
#include <random>
#include <vector>

namespace dorvan::platform::win32 {

namespace {

// Bits a listing keeps of the system's attributes.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
// Codes of Win32 errors that have no errno of their own are carried above this bit, so
// that their text can still be told (error_text.h).
constexpr int kWin32Code = 0x20000000;
constexpr DWORD kErrorStoppedOnSymlink = 681;

extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PVOID apc, PVOID context,
                                               PIO_STATUS_BLOCK io, PVOID info, ULONG length,
                                               FILE_INFORMATION_CLASS kind, BOOLEAN single,
                                               PUNICODE_STRING name, BOOLEAN restart);

UNICODE_STRING unicodeOf(std::wstring_view name) {
    UNICODE_STRING text;
    text.Buffer = const_cast<PWSTR>(name.data());
    text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    return text;
}

// Whether the folder dir lists name as the very file opened, and not as a reparse point.
// The open itself does not follow one (FILE_OPEN_REPARSE_POINT), but a system that follows
// links of its own underneath (Wine on a Linux folder) is held to the same rule this way.
// The listing is read through a handle of its own, whose search starts afresh.
int checkListedAs(HANDLE dir, std::wstring_view name, HANDLE opened) {
    UNICODE_STRING none = unicodeOf({});
    OBJECT_ATTRIBUTES object;
    InitializeObjectAttributes(&object, &none, OBJ_CASE_INSENSITIVE, dir, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE listing = nullptr;
    NTSTATUS status = ::NtCreateFile(
        &listing, FILE_LIST_DIRECTORY | SYNCHRONIZE, &object, &io, nullptr, 0, kShareAll, FILE_OPEN,
        FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT, nullptr,
        0);
    if (status != STATUS_SUCCESS) return errnoFromStatus(status);
    UniqueHandle held(listing);
    alignas(8) unsigned char buffer[sizeof(FILE_ID_BOTH_DIR_INFORMATION) + 512 * sizeof(wchar_t)];
    UNICODE_STRING pattern = unicodeOf(name);
    status = NtQueryDirectoryFile(listing, nullptr, nullptr, nullptr, &io, buffer, sizeof buffer,
                                  FileIdBothDirectoryInformation, TRUE, &pattern, TRUE);
    if (status != STATUS_SUCCESS) return errnoFromStatus(status);
    const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFORMATION*>(buffer);
    if ((entry->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return ELOOP;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(opened, &info)) return lastErrno();
    const uint64_t id = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return static_cast<uint64_t>(entry->FileId.QuadPart) == id ? 0 : ELOOP;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool validLevel(std::string_view level) {
    if (level.empty() || level == "." || level == "..") return false;
    for (unsigned char c : level)
        if (c < 32 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            return false;
    return true;
}

}  // namespace

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n > 0) {
        std::wstring out(static_cast<size_t>(n), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                              n);
        return out;
    }
    // Not UTF-8: the bytes as the ANSI code page reads them.
    const int m =
        ::MultiByteToWideChar(CP_ACP, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(m > 0 ? m : 0), L'\0');
    if (m > 0)
        ::MultiByteToWideChar(CP_ACP, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), m);
    return out;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(),
                              n, nullptr, nullptr);
    return out;
}

std::wstring longPath(std::string_view path) {
    std::wstring wide = widen(path);
    if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    // GetFullPathNameW applies "." and ".." and the current folder, as any path is read;
    // the prefix then keeps every later call from reading the levels again.
    const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n > 0) {
        std::wstring full(n, L'\0');
        const DWORD m = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
        if (m > 0 && m < n) {
            full.resize(m);
            wide = std::move(full);
        }
    }
    if (wide.rfind(L"\\\\.\\", 0) == 0) return wide;  // a device
    if (wide.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + wide.substr(2);
    return L"\\\\?\\" + wide;
}

std::string shortForm(std::wstring_view path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return "\\\\" + narrow(path.substr(8));
    if (path.rfind(L"\\\\?\\", 0) == 0) return narrow(path.substr(4));
    return narrow(path);
}

int errnoFrom(DWORD error) {
    switch (error) {
        case ERROR_SUCCESS:
            return 0;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_MOD_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
        case ERROR_INVALID_OWNER:
            return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return EBUSY;
        case ERROR_LOCK_VIOLATION:
            return EWOULDBLOCK;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
            return ENOTSUP;
        case ERROR_CANT_RESOLVE_FILENAME:
        case kErrorStoppedOnSymlink:
            return ELOOP;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_IO_DEVICE:
            return EIO;
        case ERROR_NOT_READY:
        case ERROR_DEV_NOT_EXIST:
            return ENXIO;
        default:
            return kWin32Code | static_cast<int>(error & 0xFFFF);
    }
}

int errnoFromStatus(NTSTATUS status) {
    switch (status) {
        case STATUS_SUCCESS:
            return 0;
        case STATUS_FILE_IS_A_DIRECTORY:
            return EISDIR;
        case STATUS_NOT_A_DIRECTORY:
            return ENOTDIR;
        case STATUS_OBJECT_NAME_COLLISION:
            return EEXIST;
        case STATUS_DIRECTORY_NOT_EMPTY:
            return ENOTEMPTY;
        case STATUS_OBJECT_NAME_NOT_FOUND:
        case STATUS_OBJECT_PATH_NOT_FOUND:
        case STATUS_NO_SUCH_FILE:
            return ENOENT;
        case STATUS_OBJECT_NAME_INVALID:
        case STATUS_OBJECT_PATH_SYNTAX_BAD:
            return EINVAL;
        case STATUS_STOPPED_ON_SYMLINK:
        case STATUS_REPARSE_POINT_NOT_RESOLVED:
            return ELOOP;
        case STATUS_CANNOT_DELETE:
        case STATUS_ACCESS_DENIED:
            return EACCES;
        case STATUS_DELETE_PENDING:
            return ENOENT;
        case STATUS_DISK_FULL:
            return ENOSPC;
        default:
            return errnoFrom(::RtlNtStatusToDosError(status));
    }
}

DWORD win32From(int code) {
    if ((code & kWin32Code) != 0) return static_cast<DWORD>(code & 0xFFFF);
    switch (code) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case EBUSY:
            return ERROR_SHARING_VIOLATION;
        case EWOULDBLOCK:
            return ERROR_LOCK_VIOLATION;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case ENOTDIR:
            return ERROR_DIRECTORY;
        case ENOSPC:
            return ERROR_DISK_FULL;
        case EXDEV:
            return ERROR_NOT_SAME_DEVICE;
        case EINVAL:
            return ERROR_INVALID_NAME;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENOTSUP:
            return ERROR_NOT_SUPPORTED;
        case ELOOP:
            return ERROR_CANT_RESOLVE_FILENAME;
        case EIO:
            return ERROR_IO_DEVICE;
        case ENXIO:
            return ERROR_NOT_READY;
        default:
            return 0;
    }
}

bool splitRelative(std::string_view relative, std::wstring& first, std::wstring_view& rest,
                   std::wstring& storage) {
    if (!validRelative(relative)) return false;
    size_t end = 0;
    while (end < relative.size() && !isSeparator(relative[end])) ++end;
    first = widen(relative.substr(0, end));
    storage = end < relative.size() ? widen(relative.substr(end + 1)) : std::wstring();
    rest = storage;
    return true;
}

bool validRelative(std::string_view relative) {
    if (relative.empty()) return false;
    size_t start = 0;
    for (size_t i = 0; i <= relative.size(); ++i) {
        if (i == relative.size() || isSeparator(relative[i])) {
            if (!validLevel(relative.substr(start, i - start))) return false;
            start = i + 1;
        }
    }
    return true;
}

int openLevel(HANDLE dir, std::wstring_view name, ACCESS_MASK access, ULONG disposition,
              ULONG options, ULONG attributes, UniqueHandle& out, bool acceptReparse, ULONG share) {
    UNICODE_STRING text;
    text.Buffer = const_cast<PWSTR>(name.data());
    text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    OBJECT_ATTRIBUTES object;
    InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, dir, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE h = nullptr;
    const NTSTATUS status =
        ::NtCreateFile(&h, access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &object, &io, nullptr,
                       attributes ? attributes : FILE_ATTRIBUTE_NORMAL, share, disposition,
                       options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT |
                           FILE_OPEN_FOR_BACKUP_INTENT,
                       nullptr, 0);
    if (status != STATUS_SUCCESS) return errnoFromStatus(status);
    out.reset(h);
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)) return lastErrno();
    if (acceptReparse) return 0;
    int rc = (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? ELOOP : 0;
    if (rc == 0) rc = checkListedAs(dir, name, h);
    if (rc != 0) out.reset();
    return rc;
}

int openBeneath(HANDLE dir, std::string_view relative, ACCESS_MASK access, ULONG disposition,
                ULONG options, UniqueHandle& out, ULONG attributes) {
    if (relative.empty()) {
        HANDLE copy = nullptr;
        if (!::DuplicateHandle(::GetCurrentProcess(), dir, ::GetCurrentProcess(), &copy, 0, FALSE,
                               DUPLICATE_SAME_ACCESS))
            return lastErrno();
        out.reset(copy);
        return 0;
    }
    if (!validRelative(relative)) return EINVAL;
    UniqueHandle held;
    HANDLE current = dir;
    for (;;) {
        size_t end = 0;
        while (end < relative.size() && !isSeparator(relative[end])) ++end;
        const std::wstring level = widen(relative.substr(0, end));
        if (end == relative.size())
            return openLevel(current, level, access, disposition, options, attributes, out);
        UniqueHandle next;
        if (const int rc =
                openLevel(current, level, kFolderAccess, FILE_OPEN, FILE_DIRECTORY_FILE, 0, next))
            return rc;
        held = std::move(next);
        current = held.get();
        relative.remove_prefix(end + 1);
    }
}

int openParentBeneath(HANDLE dir, std::string_view relative, UniqueHandle& parent,
                      std::wstring& name) {
    if (!validRelative(relative)) return EINVAL;
    size_t last = relative.size();
    while (last > 0 && !isSeparator(relative[last - 1])) --last;
    name = widen(relative.substr(last));
    if (last == 0) return openBeneath(dir, "", 0, 0, 0, parent);
    return openBeneath(dir, relative.substr(0, last - 1), kFolderAccess, FILE_OPEN,
                       FILE_DIRECTORY_FILE, parent);
}

int32_t dosTimeFromFileTime(const FILETIME& written) {
    FILETIME local{};
    WORD date = 0, time = 0;
    if (::FileTimeToLocalFileTime(&written, &local) &&
        ::FileTimeToDosDateTime(&local, &date, &time))
        return static_cast<int32_t>((static_cast<uint32_t>(date) << 16) | time);
    // Outside the years DOS times hold: the nearest end.
    ULARGE_INTEGER value;
    value.LowPart = written.dwLowDateTime;
    value.HighPart = written.dwHighDateTime;
    // 1980-01-01 in FILETIME units.
    constexpr uint64_t k1980 = 119600064000000000ULL;
    if (value.QuadPart < k1980) return static_cast<int32_t>((((0u << 9) | (1u << 5) | 1u) << 16));
    return static_cast<int32_t>((((127u << 9) | (12u << 5) | 31u) << 16) |
                                ((23u << 11) | (59u << 5) | 29u));
}

void factsFrom(DWORD attributes, const FILETIME& written, int64_t size, FileFacts& facts,
               EntryKind& kind, OtherKind& other) {
    facts = FileFacts{};
    other = OtherKind::None;
    facts.time = dosTimeFromFileTime(written);
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        kind = EntryKind::Other;
        other = OtherKind::SymbolicLink;
        facts.attr = (attributes & kKeptAttributes & ~FILE_ATTRIBUTE_READONLY) | kAttrArchive |
                     kAttrReparsePoint;
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        kind = EntryKind::Directory;
        facts.attr = (attributes & kKeptAttributes) | kAttrDirectory;
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        kind = EntryKind::Other;
        other = OtherKind::Device;
        return;
    }
    kind = EntryKind::File;
    facts.attr = attributes & kKeptAttributes;
    facts.realSize = size;
    facts.size = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(size)));
}

int factsOfHandle(HANDLE h, std::wstring_view, FileFacts& facts, EntryKind& kind,
                  OtherKind& other) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return lastErrno();
    const int64_t size =
        static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    factsFrom(info.dwFileAttributes, info.ftLastWriteTime, size, facts, kind, other);
    return 0;
}

int renameHandle(HANDLE h, HANDLE dir, std::wstring_view name, bool replace) {
    const size_t bytes = name.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + bytes + sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->RootDirectory = dir;
    info->FileNameLength = static_cast<DWORD>(bytes);
    std::copy(name.begin(), name.end(), info->FileName);
    // The name is relative to dir: the kernel's own call takes it as it is, where the Win32
    // one may read it against the current folder first.
    // POSIX semantics: a target still open elsewhere (a set file a run holds) is replaced
    // too, and its read-only bit does not stop it.
    constexpr DWORD kIgnoreReadOnly = 0x00000040;
    constexpr auto kRenameEx = static_cast<FILE_INFORMATION_CLASS>(65);  // FileRenameInformationEx
    constexpr auto kRename = static_cast<FILE_INFORMATION_CLASS>(10);    // FileRenameInformation
    info->Flags = (replace ? FILE_RENAME_FLAG_REPLACE_IF_EXISTS | kIgnoreReadOnly : 0) |
                  FILE_RENAME_FLAG_POSIX_SEMANTICS;
    IO_STATUS_BLOCK io{};
    NTSTATUS status =
        ::NtSetInformationFile(h, &io, info, static_cast<ULONG>(buffer.size()), kRenameEx);
    if (status == STATUS_SUCCESS) return 0;
    if (status != STATUS_INVALID_INFO_CLASS && status != STATUS_INVALID_PARAMETER &&
        status != STATUS_NOT_SUPPORTED && status != STATUS_NOT_IMPLEMENTED)
        return errnoFromStatus(status);
    info->Flags = 0;
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    status = ::NtSetInformationFile(h, &io, info, static_cast<ULONG>(buffer.size()), kRename);
    return errnoFromStatus(status);
}

int deleteHandle(HANDLE h) {
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = TRUE;
    if (::SetFileInformationByHandle(h, FileDispositionInfo, &info, sizeof info)) return 0;
    return lastErrno();
}

int setBasicInfo(HANDLE h, DWORD attributes, const FILETIME* written, const FILETIME* accessed) {
    FILE_BASIC_INFO info{};
    if (written) {
        info.LastWriteTime.LowPart = written->dwLowDateTime;
        info.LastWriteTime.HighPart = static_cast<LONG>(written->dwHighDateTime);
    }
    if (accessed) {
        info.LastAccessTime.LowPart = accessed->dwLowDateTime;
        info.LastAccessTime.HighPart = static_cast<LONG>(accessed->dwHighDateTime);
    }
    info.FileAttributes = attributes;
    if (::SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info)) return 0;
    return lastErrno();
}

bool isFileAtPath(HANDLE h, const std::string& path) {
    const HANDLE named = ::CreateFileW(longPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    UniqueHandle held(named);
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    return ::GetFileInformationByHandle(h, &a) && ::GetFileInformationByHandle(named, &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

int lockMarkerByte(HANDLE h, bool wait) {
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (::LockFileEx(h, flags, 0, 1, 0, &at)) return 0;
    const DWORD error = ::GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EWOULDBLOCK
                                                                      : errnoFrom(error);
}

std::wstring tempName(std::wstring_view name, std::wstring_view tag) {
    static constexpr wchar_t kLetters[] =
        L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    // Names up to 255 UTF-16 units: room for the dot, the tag and the letters.
    const size_t room = 255 - 1 - tag.size() - 6;
    std::wstring out = L"." + std::wstring(name.substr(0, room)) + std::wstring(tag);
    uint64_t bits = random();
    for (int i = 0; i < 6; ++i, bits /= 62) out.push_back(kLetters[bits % 62]);
    return out;
}

}  // namespace dorvan::platform::win32
