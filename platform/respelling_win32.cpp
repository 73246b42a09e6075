/*
 * Finds what an old letter-case spelling names once the new one is written, and renames or removes
 * it. Names are reached by opening the parent folder below the root, then the last level from that
 * handle. removeOldSpelling is for an answer of OtherFile: on SameFile it would delete the new
 * file itself.
 */
#include "platform/respelling.h"

#include <cerrno>

#include "platform/handles_win32.h"
#include "platform/paths.h"

namespace dorvan::platform {

using namespace win32;

namespace {

int identityBelow(const ConfinedDir& root, std::string_view relative,
                  BY_HANDLE_FILE_INFORMATION& info) {
    UniqueHandle parent, h;
    std::wstring name;
    if (const int rc = openParentBeneath(toHandle(root.nativeHandle()), relative, parent, name))
        return rc;
    if (const int rc =
            openLevel(parent.get(), name, FILE_READ_ATTRIBUTES, FILE_OPEN, 0, 0, h, true))
        return rc;
    return ::GetFileInformationByHandle(h.get(), &info) ? 0 : lastErrno();
}

std::string_view folderOf(std::string_view relative) {
    for (size_t i = relative.size(); i > 0; --i)
        if (isDirSep(relative[i - 1])) return relative.substr(0, i - 1);
    return {};
}

}  // namespace

int oldSpellingOf(const ConfinedDir& root, std::string_view oldName, std::string_view newName,
                  OldSpelling& what) {
    // Set first, so that a missing old name returns 0 with Gone; it means nothing when the result
    // is not 0.
    what = OldSpelling::Gone;
    BY_HANDLE_FILE_INFORMATION oldInfo{}, newInfo{};
    const int rc = identityBelow(root, oldName, oldInfo);
    if (rc == ENOENT || rc == ENOTDIR) return 0;
    if (rc != 0) return rc;
    if (const int newRc = identityBelow(root, newName, newInfo)) return newRc;
    // Volume serial number and file index together identify a file, whatever name opened it.
    const bool same = oldInfo.dwVolumeSerialNumber == newInfo.dwVolumeSerialNumber &&
                      oldInfo.nFileIndexHigh == newInfo.nFileIndexHigh &&
                      oldInfo.nFileIndexLow == newInfo.nFileIndexLow;
    what = same ? OldSpelling::SameFile : OldSpelling::OtherFile;
    return 0;
}

int respellLastLevel(const ConfinedDir& root, std::string_view oldName, std::string_view newName) {
    UniqueHandle from, to, file;
    std::wstring fromName, toName;
    if (const int rc = openParentBeneath(toHandle(root.nativeHandle()), oldName, from, fromName))
        return rc;
    if (const int rc = openParentBeneath(toHandle(root.nativeHandle()), newName, to, toName))
        return rc;
    // Only folders differ, as in Docs\a.txt and docs\a.txt: the last level has nothing to rename.
    if (fromName == toName) return 0;
    if (const int rc = openLevel(from.get(), fromName, DELETE, FILE_OPEN, 0, 0, file, true))
        return rc;
    // The same file under another spelling: the rename only changes its case.
    return renameHandle(file.get(), to.get(), toName, true);
}

int removeOldSpelling(const ConfinedDir& root, std::string_view oldName, std::string_view newName) {
    {
        // This block closes both handles before the folders are tried: a file marked for deletion
        // can keep its folder from being empty while a handle is open.
        UniqueHandle parent, file;
        std::wstring name;
        if (const int rc = openParentBeneath(toHandle(root.nativeHandle()), oldName, parent, name))
            return rc;
        if (const int rc = openLevel(parent.get(), name, DELETE | FILE_WRITE_ATTRIBUTES, FILE_OPEN,
                                     0, 0, file, true))
            return rc;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(file.get(), &info)) return lastErrno();
        // A junction or folder link carries both attributes and goes on to be deleted as a link.
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            return EISDIR;
        // No file of the source any more: a read-only one goes too.
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
            // Read-only may be the sole attribute, and Windows takes 0 here as no change, so
            // normal is set instead.
            const DWORD cleared = info.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY;
            setBasicInfo(file.get(), cleared ? cleared : FILE_ATTRIBUTE_NORMAL, nullptr);
        }
        if (const int rc = deleteHandle(file.get())) return rc;
    }
    std::string_view oldFolder = folderOf(oldName), newFolder = folderOf(newName);
    // For X\Old\a.txt and X\old\a.txt, X\Old is tried and the loop ends at X. A failure only ends
    // the climb: the file is already gone, so the result stays 0.
    while (!oldFolder.empty() && oldFolder != newFolder) {
        UniqueHandle parent, folder;
        std::wstring name;
        if (openParentBeneath(toHandle(root.nativeHandle()), oldFolder, parent, name) != 0) break;
        if (openLevel(parent.get(), name, DELETE, FILE_OPEN, FILE_DIRECTORY_FILE, 0, folder) != 0)
            break;
        if (deleteHandle(folder.get()) != 0) break;
        // Closed first, since the deletion may take effect only at the last handle's close, and
        // statEntry could still find the folder.
        folder.reset();
        // Still holding something: the folder stays, and so do those above it.
        FileFacts facts;
        EntryKind kind;
        OtherKind other;
        if (root.statEntry(oldFolder, facts, kind, other) == 0) break;
        oldFolder = folderOf(oldFolder);
        newFolder = folderOf(newFolder);
    }
    return 0;
}

}  // namespace dorvan::platform
