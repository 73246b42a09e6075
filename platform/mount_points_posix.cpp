/*
 * Answers two separate questions: whether something is mounted on a folder now, by comparing
 * device numbers with the folder above, and whether the system's tables mean it to be a mount
 * point, by searching them for its path. Paths are compared as text after trailing separators are
 * dropped, so both sides must spell the folder alike. A table or folder that cannot be opened
 * counts as naming nothing, and the search ends at the first match.
 */
#include "platform/mount_points.h"

#include <dirent.h>
#include <mntent.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string_view>

namespace dorvan::platform {

namespace {

// The folder without trailing separators ("/" stays).
std::string withoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Expects no trailing separator: "/mnt/disk/" would give "/mnt/disk", the folder itself.
// "/mnt/disk" gives "/mnt"; "/mnt" gives "/", where the text before the slash would be empty;
// "disk" gives ".".
std::string parentOf(const std::string& folder) {
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : folder.substr(0, slash);
}

struct MntCloser {
    void operator()(FILE* f) const { ::endmntent(f); }
};

bool inFstab(const std::string& folder, const std::string& fstab) {
    std::unique_ptr<FILE, MntCloser> table(::setmntent(fstab.c_str(), "r"));
    if (!table) return false;
    struct mntent entry;
    char buffer[4096];
    // getmntent_r reads the escapes of blanks in a path (\040) back.
    while (::getmntent_r(table.get(), &entry, buffer, sizeof buffer)) {
        if (entry.mnt_dir && withoutTrailingSeparator(entry.mnt_dir) == folder) return true;
    }
    return false;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Whether a mount unit file says Where=folder.
bool unitMounts(const std::string& path, const std::string& folder) {
    std::ifstream unit(path);
    std::string line;
    while (std::getline(unit, line)) {
        const size_t start = line.find_first_not_of(" \t");
        // The key must be the first text on the line, so a commented "#Where=" is passed over. A
        // line with fewer than six characters left compares as unequal.
        if (start == std::string::npos || line.compare(start, 6, "Where=") != 0) continue;
        // getline leaves the "\r" of a CRLF line in place, so it is trimmed with the blanks:
        // "Where=/mnt/disk/ \r" ends up as "/mnt/disk".
        std::string where = line.substr(start + 6);
        while (!where.empty() &&
               (where.back() == ' ' || where.back() == '\t' || where.back() == '\r'))
            where.pop_back();
        if (withoutTrailingSeparator(where) == folder) return true;
    }
    return false;
}

bool inMountUnits(const std::string& folder, const std::string& unitFolder) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(unitFolder.c_str()));
    if (!dir) return false;
    while (const struct dirent* d = ::readdir(dir.get())) {
        const std::string_view name = d->d_name;
        constexpr std::string_view kSuffix = ".mount";
        // A file called just ".mount" has no unit name before the suffix and is skipped.
        if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix)
            continue;
        if (unitMounts(unitFolder + "/" + std::string(name), folder)) return true;
    }
    return false;
}

}  // namespace

bool onFileSystemOfItsOwn(const std::string& folder) {
    const std::string own = withoutTrailingSeparator(folder);
    if (own == "/") return false;
    struct stat here {
    }, above{};
    // stat follows links, so a folder reached through a link is judged by the device it leads to.
    if (::stat(own.c_str(), &here) != 0 || ::stat(parentOf(own).c_str(), &above) != 0) return false;
    return here.st_dev != above.st_dev;
}

bool namedAsMountPoint(const std::string& folder, const MountTables& tables) {
    const std::string own = withoutTrailingSeparator(folder);
    // The table is a single file; the unit folders, where many files may have to be opened, are
    // searched only when it has no match.
    if (inFstab(own, tables.fstab)) return true;
    for (const std::string& unitFolder : tables.unitFolders)
        if (inMountUnits(own, unitFolder)) return true;
    return false;
}

}  // namespace dorvan::platform
