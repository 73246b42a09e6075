#include "platform/kept_files.h"

#include <cerrno>
#include <vector>

#include "platform/handles_win32.h"

namespace dorvan::platform {

using namespace win32;

namespace {

constexpr int kNameAttempts = 100;

// "report.txt" taken: "report (2).txt"; a name without an extension, or one that begins
// with its only dot, gets the number at its end.
std::string numberedName(const std::string& name, int n) {
    const size_t dot = name.rfind('.');
    const std::string number = " (" + std::to_string(n) + ")";
    if (dot == std::string::npos || dot == 0) return name + number;
    return name.substr(0, dot) + number + name.substr(dot);
}

std::string_view folderPart(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (path[i - 1] == '\\' || path[i - 1] == '/') return path.substr(0, i - 1);
    return {};
}

// Deletes what the open handle h names; a read-only file loses its bit first, as a kept
// tree is removed whole.
int deleteClearingReadOnly(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(h, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        const DWORD cleared = info.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY;
        setBasicInfo(h, cleared ? cleared : FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    return deleteHandle(h);
}

int removeTreeAt(HANDLE parent, const std::wstring& name) {
    UniqueHandle folder;
    if (const int rc = openLevel(parent, name, FILE_LIST_DIRECTORY | DELETE | FILE_WRITE_ATTRIBUTES,
                                 FILE_OPEN, FILE_DIRECTORY_FILE, 0, folder))
        return rc;
    struct Item {
        std::wstring name;
        bool folder;
    };
    std::vector<Item> items;
    int rc = forEachEntryOfHandle(folder.get(), [&items](const DirEntry& e) {
        items.push_back({widen(e.name), e.kind == EntryKind::Directory});
    });
    for (const Item& item : items) {
        int one = 0;
        if (item.folder) {
            one = removeTreeAt(folder.get(), item.name);
        } else {
            UniqueHandle file;
            one = openLevel(folder.get(), item.name, DELETE | FILE_WRITE_ATTRIBUTES, FILE_OPEN, 0,
                            0, file, true);
            if (one == 0) one = deleteClearingReadOnly(file.get());
        }
        if (rc == 0 && one != 0 && one != ENOENT) rc = one;
    }
    if (const int gone = deleteClearingReadOnly(folder.get()); gone != 0 && rc == 0) rc = gone;
    return rc;
}

}  // namespace

namespace {

// Moves what stands at name in dir to the first free name of place; a folder only where
// folders are asked for.
int keepIn(HANDLE dir, const std::string& name, const KeepPlace& place, bool refuseReadOnly,
           bool folders, std::string& keptAs) {
    keptAs.clear();
    UniqueHandle file;
    if (const int rc = openLevel(dir, widen(name), DELETE, FILE_OPEN, 0, 0, file, true)) return rc;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info)) return lastErrno();
    const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const bool isFolder = !link && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isFolder != folders) return folders ? ENOTDIR : EISDIR;
    if (refuseReadOnly && !link && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        return EACCES;
    if (!place.root || !validRelative(place.path)) return EINVAL;
    const std::string_view folder = folderPart(place.path);
    if (!folder.empty()) {
        if (const int rc = place.root->makeFolders(folder)) return rc;
    }
    UniqueHandle target;
    std::wstring targetName;
    if (const int rc =
            openParentBeneath(toHandle(place.root->nativeHandle()), place.path, target, targetName))
        return rc;
    const std::string base = narrow(targetName);
    for (int n = 1; n <= kNameAttempts; ++n) {
        const std::string as = n == 1 ? base : numberedName(base, n);
        const int rc = renameHandle(file.get(), target.get(), widen(as), false);
        if (rc == EEXIST) continue;
        if (rc == 0) keptAs = folder.empty() ? as : std::string(folder) + '\\' + as;
        return rc;
    }
    return EEXIST;
}

}  // namespace

namespace win32 {

int keepFileIn(HANDLE dir, const std::string& name, const KeepPlace& place, bool refuseReadOnly,
               std::string& keptAs) {
    return keepIn(dir, name, place, refuseReadOnly, false, keptAs);
}

int putBackIn(HANDLE dir, const std::string& name, const KeepPlace& place,
              const std::string& keptAs) {
    if (!place.root) return EINVAL;
    UniqueHandle kept;
    if (const int rc =
            openBeneath(toHandle(place.root->nativeHandle()), keptAs, DELETE, FILE_OPEN, 0, kept))
        return rc;
    return renameHandle(kept.get(), dir, widen(name), false);
}

}  // namespace win32

int keepFile(const ConfinedDir& root, std::string_view relative, const KeepPlace& place,
             bool refuseReadOnly, std::string& keptAs) {
    keptAs.clear();
    UniqueHandle parent;
    std::wstring name;
    if (const int rc = openParentBeneath(toHandle(root.nativeHandle()), relative, parent, name))
        return rc;
    return keepFileIn(parent.get(), narrow(name), place, refuseReadOnly, keptAs);
}

int keepFolder(const ConfinedDir& root, std::string_view relative, const KeepPlace& place,
               std::string& keptAs) {
    keptAs.clear();
    UniqueHandle parent;
    std::wstring name;
    if (const int rc = openParentBeneath(toHandle(root.nativeHandle()), relative, parent, name))
        return rc;
    return keepIn(parent.get(), narrow(name), place, false, true, keptAs);
}

int removeTree(const ConfinedDir& root, std::string_view relative) {
    UniqueHandle parent;
    std::wstring name;
    if (const int rc = openParentBeneath(toHandle(root.nativeHandle()), relative, parent, name))
        return rc;
    return removeTreeAt(parent.get(), name);
}

}  // namespace dorvan::platform
