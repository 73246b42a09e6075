/*
 * Checks how a folder is recognised as a mount point: by its name in fstab and systemd mount
 * units, written here into a temporary folder, and by the file system it lies on, asked of the
 * running system.
 */
#include "platform/mount_points.h"

#include <gtest/gtest.h>

#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::TempDir;
using testkit::writeFile;

TEST(MountPoints, TheTablesNameTheirMountPointsWithOrWithoutASeparator) {
    TempDir dir;
    // fstab writes a blank as octal \040, so the folder is found under its real blank and the raw
    // spelling matches nothing.
    writeFile(dir / "fstab",
              "# a comment\n"
              "UUID=1234 /mnt/backup ext4 defaults,noauto 0 2\n"
              "LABEL=x /media/my\\040disk exfat noauto 0 0\n");
    testkit::makeDirs(dir / "units");
    // The blanks around the Where line and the closing slash of its path do not count. The
    // .service file holds the same key but is no mount unit.
    writeFile(dir / "units/srv-usb.mount", "[Mount]\nWhat=/dev/sdb1\n  Where=/srv/usb/ \n");
    writeFile(dir / "units/srv-other.service", "[Service]\nWhere=/srv/other\n");
    // The folder "none" does not exist; it must not keep the units from being read.
    const MountTables tables{dir / "fstab", {dir / "units", dir / "none"}};
    struct Case {
        const char* folder;
        bool named;
    } cases[] = {
        {"/mnt/backup", true},    {"/mnt/backup/", true},        {"/media/my disk/", true},
        {"/srv/usb", true},       {"/srv/other", false},         {"/mnt", false},
        {"/mnt/backup/x", false}, {"/media/my\\040disk", false},
    };
    for (const Case& c : cases) EXPECT_EQ(namedAsMountPoint(c.folder, tables), c.named) << c.folder;
}

TEST(MountPoints, MissingTablesNameNothing) {
    EXPECT_FALSE(namedAsMountPoint("/mnt/backup", MountTables{"/nonexistent/fstab", {}}));
}

TEST(MountPoints, AFolderOnItsParentsFileSystemIsNoMountPoint) {
    TempDir dir;
    EXPECT_FALSE(onFileSystemOfItsOwn(dir.path()));
    // The root is its own parent, so the two cannot differ.
    EXPECT_FALSE(onFileSystemOfItsOwn("/"));
    EXPECT_FALSE(onFileSystemOfItsOwn(dir / "missing/"));
    // Linux mounts procfs here, which gives a folder that differs from its parent without the test
    // having to mount one.
    EXPECT_TRUE(onFileSystemOfItsOwn("/proc/"));
}

}  // namespace
}  // namespace dorvan::platform
