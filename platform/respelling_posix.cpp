#include "platform/respelling.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/beneath_posix.h"

namespace dorvan::platform {

namespace {

int statBelow(const ConfinedDir& root, std::string_view relative, struct stat& st) {
    BeneathParent parent;
    if (const int rc = openParentBeneath(descriptorOf(root), relative, parent)) return rc;
    return ::fstatat(parent.fd, parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

// The folder part of a relative path, "" for a single level.
std::string_view folderOf(std::string_view relative) {
    const size_t slash = relative.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
}

std::string_view lastLevelOf(std::string_view relative) {
    const size_t slash = relative.rfind('/');
    return slash == std::string_view::npos ? relative : relative.substr(slash + 1);
}

// Whether the folder of both names lists each under its own exact spelling: two entries.
// A file system folding case lists one, whatever inode numbers it gives each spelling (a
// file system in user space may give every name looked up a number of its own).
bool listedApart(const ConfinedDir& root, std::string_view oldName, std::string_view newName) {
    if (folderOf(oldName) != folderOf(newName)) return true;
    const std::string_view oldLast = lastLevelOf(oldName), newLast = lastLevelOf(newName);
    bool oldListed = false, newListed = false;
    const int rc = root.forEachEntry(folderOf(oldName), [&](const DirEntry& e) {
        oldListed = oldListed || e.name == oldLast;
        newListed = newListed || e.name == newLast;
    });
    return rc == 0 && oldListed && newListed;
}

}  // namespace

int oldSpellingOf(const ConfinedDir& root, std::string_view oldName, std::string_view newName,
                  OldSpelling& what) {
    what = OldSpelling::Gone;
    struct stat oldSt {
    }, newSt{};
    const int rc = statBelow(root, oldName, oldSt);
    if (rc == ENOENT || rc == ENOTDIR) return 0;
    if (rc != 0) return rc;
    if (const int newRc = statBelow(root, newName, newSt)) return newRc;
    const bool same = (oldSt.st_dev == newSt.st_dev && oldSt.st_ino == newSt.st_ino) ||
                      !listedApart(root, oldName, newName);
    what = same ? OldSpelling::SameFile : OldSpelling::OtherFile;
    return 0;
}

int respellLastLevel(const ConfinedDir& root, std::string_view oldName, std::string_view newName) {
    BeneathParent from, to;
    if (const int rc = openParentBeneath(descriptorOf(root), oldName, from)) return rc;
    if (const int rc = openParentBeneath(descriptorOf(root), newName, to)) return rc;
    if (from.name == to.name) return 0;
    return ::renameat(from.fd, from.name.c_str(), to.fd, to.name.c_str()) == 0 ? 0 : errno;
}

int removeOldSpelling(const ConfinedDir& root, std::string_view oldName, std::string_view newName) {
    {
        BeneathParent parent;
        if (const int rc = openParentBeneath(descriptorOf(root), oldName, parent)) return rc;
        struct stat st {};
        if (::fstatat(parent.fd, parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (::unlinkat(parent.fd, parent.name.c_str(), 0) != 0) return errno;
    }
    // The old name's folders, deepest first, while their spelling is not the new name's.
    std::string_view oldFolder = folderOf(oldName), newFolder = folderOf(newName);
    while (!oldFolder.empty() && oldFolder != newFolder) {
        BeneathParent parent;
        if (openParentBeneath(descriptorOf(root), oldFolder, parent) != 0) break;
        // Still holding something: it stays, and so do the folders above it.
        if (::unlinkat(parent.fd, parent.name.c_str(), AT_REMOVEDIR) != 0) break;
        oldFolder = folderOf(oldFolder);
        newFolder = folderOf(newFolder);
    }
    return 0;
}

}  // namespace dorvan::platform
