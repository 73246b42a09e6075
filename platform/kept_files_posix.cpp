#include "platform/kept_files_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/beneath_posix.h"

namespace dorvan::platform {

namespace {

// The plain name counts as the first attempt, so the last one tried ends in " (100)".
constexpr int kNameAttempts = 100;

// "report.txt" taken: "report (2).txt"; a name without an extension, or one that begins
// with its only dot, gets the number at its end.
std::string numberedName(const std::string& name, int n) {
    // The last dot decides: "a.tar.gz" becomes "a.tar (2).gz", and ".profile" becomes ".profile
    // (2)".
    const size_t dot = name.rfind('.');
    const std::string number = " (" + std::to_string(n) + ")";
    if (dot == std::string::npos || dot == 0) return name + number;
    return name.substr(0, dot) + number + name.substr(dot);
}

// Renames without ever replacing: renameat2's RENAME_NOREPLACE, or where the file system
// lacks it a hard link and the removal of the old name.
int renameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to) {
    if (::renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two errors lead to the hard link; all others, EEXIST and EXDEV among them, are the
    // caller's answer.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // linkat also fails with EEXIST on a taken name, and with no flags it links a symbolic link
    // itself, not its target.
    if (::linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) != 0) return errno;
    if (::unlinkat(fromDir, from.c_str(), 0) != 0) {
        // The errno is saved first because undoing the new link may change it. The undo leaves the
        // file under its old name alone.
        const int rc = errno;
        ::unlinkat(toDir, to.c_str(), 0);
        return rc;
    }
    return 0;
}

std::string_view folderPart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

int removeTreeAt(int parent, const std::string& name) {
    UniqueFd folder(
        ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) return errno;
    struct Item {
        std::string name;
        bool folder;
    };
    // The entries are gathered before the first is removed, so the folder does not change while it
    // is being listed.
    std::vector<Item> items;
    const int listed = ::dup(folder.get());
    if (listed < 0) return errno;
    int rc = forEachEntryOfDescriptor(listed, [&items](const DirEntry& e) {
        items.push_back({std::string(e.name), e.kind == EntryKind::Directory});
    });
    for (const Item& item : items) {
        const int one = item.folder ? removeTreeAt(folder.get(), item.name)
                        : ::unlinkat(folder.get(), item.name.c_str(), 0) == 0 ? 0
                                                                              : errno;
        // The first error is kept while the loop goes on to remove what it can. ENOENT means the
        // entry is gone already, which is the aim.
        if (rc == 0 && one != 0 && one != ENOENT) rc = one;
    }
    // An entry left behind makes this fail too, but rc then still holds the earlier cause.
    if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && rc == 0) rc = errno;
    return rc;
}

}  // namespace

namespace {

// Moves what stands at name in dir to the first free name of place; a folder only where
// folders are asked for.
int keepAt(int dir, const std::string& name, const KeepPlace& place, bool refuseReadOnly,
           bool folders, std::string& keptAs) {
    keptAs.clear();
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISDIR(st.st_mode) != folders) return folders ? ENOTDIR : EISDIR;
    if (refuseReadOnly && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return EACCES;
    if (!place.root || !validRelative(place.path)) return EINVAL;
    const std::string_view folder = folderPart(place.path);
    if (!folder.empty()) {
        if (const int rc = place.root->makeFolders(folder)) return rc;
    }
    BeneathParent target;
    if (const int rc = openParentBeneath(descriptorOf(*place.root), place.path, target)) return rc;
    for (int n = 1; n <= kNameAttempts; ++n) {
        const std::string as = n == 1 ? target.name : numberedName(target.name, n);
        const int rc = renameNoReplace(dir, name, target.fd, as);
        if (rc == EEXIST) continue;
        if (rc == 0) keptAs = folder.empty() ? as : std::string(folder) + '/' + as;
        return rc;
    }
    return EEXIST;
}

}  // namespace

int keepFileAt(int dir, const std::string& name, const KeepPlace& place, bool refuseReadOnly,
               std::string& keptAs) {
    return keepAt(dir, name, place, refuseReadOnly, false, keptAs);
}

int putBackAt(int dir, const std::string& name, const KeepPlace& place, const std::string& keptAs) {
    if (!place.root) return EINVAL;
    BeneathParent kept;
    if (const int rc = openParentBeneath(descriptorOf(*place.root), keptAs, kept)) return rc;
    return renameNoReplace(kept.fd, kept.name, dir, name);
}

int keepFile(const ConfinedDir& root, std::string_view relative, const KeepPlace& place,
             bool refuseReadOnly, std::string& keptAs) {
    keptAs.clear();
    BeneathParent parent;
    if (const int rc = openParentBeneath(descriptorOf(root), relative, parent)) return rc;
    return keepFileAt(parent.fd, parent.name, place, refuseReadOnly, keptAs);
}

int keepFolder(const ConfinedDir& root, std::string_view relative, const KeepPlace& place,
               std::string& keptAs) {
    keptAs.clear();
    BeneathParent parent;
    if (const int rc = openParentBeneath(descriptorOf(root), relative, parent)) return rc;
    return keepAt(parent.fd, parent.name, place, false, true, keptAs);
}

int removeTree(const ConfinedDir& root, std::string_view relative) {
    BeneathParent parent;
    if (const int rc = openParentBeneath(descriptorOf(root), relative, parent)) return rc;
    return removeTreeAt(parent.fd, parent.name);
}

}  // namespace dorvan::platform
