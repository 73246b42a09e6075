#pragma once
// Whether a folder is where a file system is mounted, or is meant to be: an unmounted
// disk's mount point is an empty folder, and must not be taken for an emptied backup.

#include <string>
#include <vector>

namespace dorvan::platform {

// Whether the folder lies on another file system than the folder above it: something is
// mounted there. False for the file system's root "/", and when either cannot be read.
bool onFileSystemOfItsOwn(const std::string& folder);

// Where the system's mount tables are: the file systems table and the folders of systemd's
// mount units.
struct MountTables {
    std::string fstab = "/etc/fstab";
    std::vector<std::string> unitFolders = {"/etc/systemd/system", "/run/systemd/system",
                                            "/usr/local/lib/systemd/system",
                                            "/usr/lib/systemd/system", "/lib/systemd/system"};
};

// Whether the tables name the folder (with or without a trailing separator) as a mount
// point: a line of the file systems table, or a mount unit's Where=.
bool namedAsMountPoint(const std::string& folder, const MountTables& tables = MountTables());

}  // namespace dorvan::platform
