#include "platform/folder_ops.h"

#include <cerrno>

#include "platform/handles_win32.h"
#include "platform/paths.h"

namespace dorvan::platform {

using namespace win32;

namespace {

// The attribute bits a folder is made with after its model (read-only on a folder only
// tells the shell to look for desktop.ini; it is carried as it is).
constexpr DWORD kFolderAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                    FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

int openFolder(HANDLE dir, std::string_view relative, ACCESS_MASK access, UniqueHandle& out) {
    return openBeneath(dir, relative, access | FILE_READ_ATTRIBUTES, FILE_OPEN, FILE_DIRECTORY_FILE,
                       out);
}

DWORD modelAttributes(HANDLE model) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(model, &info)) return 0;
    return info.dwFileAttributes & kFolderAttributes;
}

// Makes level in the open folder parent after the model folder (none: as the system makes
// it), leaving it open in out.
int makeLevel(HANDLE parent, std::wstring_view level, HANDLE model, bool& made, UniqueHandle& out) {
    made = false;
    int rc = openLevel(parent, level, kFolderAccess | FILE_WRITE_ATTRIBUTES, FILE_CREATE,
                       FILE_DIRECTORY_FILE, 0, out);
    if (rc == EEXIST)
        return openLevel(parent, level, kFolderAccess, FILE_OPEN, FILE_DIRECTORY_FILE, 0, out);
    if (rc != 0) return rc;
    made = true;
    if (model != INVALID_HANDLE_VALUE) {
        if (const DWORD attributes = modelAttributes(model))
            rc = setBasicInfo(out.get(), attributes | FILE_ATTRIBUTE_DIRECTORY, nullptr);
    }
    return rc;
}

}  // namespace

int makeFoldersLike(const ConfinedDir* like, const ConfinedDir& root, std::string_view relative,
                    std::vector<std::string>& made) {
    made.clear();
    if (relative.empty()) return 0;
    if (!validRelative(relative)) return EINVAL;
    {
        UniqueHandle there;
        const int rc = openFolder(toHandle(root.nativeHandle()), relative, 0, there);
        if (rc == 0) return 0;
        if (rc != ENOENT) return rc;
    }
    UniqueHandle held;
    HANDLE current = toHandle(root.nativeHandle());
    size_t begin = 0;
    for (;;) {
        size_t end = begin;
        while (end < relative.size() && !isDirSep(relative[end])) ++end;
        const std::string_view prefix = relative.substr(0, end);
        UniqueHandle model;
        if (like) openFolder(toHandle(like->nativeHandle()), prefix, 0, model);
        bool madeNow = false;
        UniqueHandle next;
        if (const int rc = makeLevel(current, widen(relative.substr(begin, end - begin)),
                                     model.get(), madeNow, next))
            return rc;
        if (madeNow) made.emplace_back(prefix);
        if (end == relative.size()) return 0;
        held = std::move(next);
        current = held.get();
        begin = end + 1;
    }
}

int finishFolderLike(const ConfinedDir& like, const ConfinedDir& root, std::string_view relative,
                     bool exactBits) {
    UniqueHandle model, folder;
    if (const int rc = openFolder(toHandle(like.nativeHandle()), relative, 0, model)) return rc;
    if (const int rc =
            openFolder(toHandle(root.nativeHandle()), relative, FILE_WRITE_ATTRIBUTES, folder))
        return rc;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(model.get(), &info)) return lastErrno();
    const DWORD attributes =
        exactBits ? (info.dwFileAttributes & kFolderAttributes) | FILE_ATTRIBUTE_DIRECTORY : 0;
    return setBasicInfo(folder.get(), attributes, &info.ftLastWriteTime, &info.ftLastAccessTime);
}

int makeRootLike(const ConfinedDir* like, const std::string& path) {
    std::string folder = path;
    while (folder.size() > 1 && endsWithSeparator(folder)) folder.pop_back();
    const std::string above = directoryPart(folder);
    const std::string level = fileNamePart(folder);
    if (level.empty() || above.empty()) return EINVAL;
    ConfinedDir parent;
    if (const int rc = ConfinedDir::openRoot(above, parent)) return rc;
    bool made = false;
    UniqueHandle out;
    return makeLevel(toHandle(parent.nativeHandle()), widen(level),
                     like ? toHandle(like->nativeHandle()) : INVALID_HANDLE_VALUE, made, out);
}

int removeEmptyFolder(const ConfinedDir& root, std::string_view relative) {
    UniqueHandle parent;
    std::wstring name;
    if (const int rc = openParentBeneath(toHandle(root.nativeHandle()), relative, parent, name))
        return rc;
    UniqueHandle folder;
    if (const int rc = openLevel(parent.get(), name, DELETE, FILE_OPEN, 0, 0, folder, true))
        return rc;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(folder.get(), &info)) return lastErrno();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return ENOTDIR;
    return deleteHandle(folder.get());
}

}  // namespace dorvan::platform
