/*
 * Checks how destinationReach judges a destination folder from four things: the entry's current
 * listing, what is on disk, the mount table, and what OwnDisks remembers. A second test follows
 * OwnDisks through its file, from one object that saves it to another that reads it.
 */
#include "engine/offline_destination.h"

#include <gtest/gtest.h>

#include <memory>

#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

using testkit::TempDir;

// An entry to root whose current listing holds one file, or nothing.
tslot1 entryTo(const std::string& root, bool listsFiles = true) {
    tslot1 e;
    e.source = "/nonexistent/src/";
    e.destination = root;
    e.destList = std::make_unique<Listing>();
    if (listsFiles) e.destList->AddObject("a.txt", std::make_unique<tfileinfo>());
    e.destListed = true;
    return e;
}

TEST(OfflineDestination, AnEmptyFolderIsOfflineOnlyWhereADiskIsExpected) {
    TempDir dir;
    testkit::makeDirs(dir / "mnt/empty");
    testkit::makeDirs(dir / "mnt/holds");
    testkit::writeFile(dir / "mnt/holds/a.txt", "a");
    // Both folders are named as mount points but nothing is mounted on them, so only their content
    // tells them apart: the empty one counts as unmounted, the one with a file as online.
    testkit::writeFile(dir / "fstab", "/dev/sdb1 " + dir / "mnt/empty ext4 noauto 0 0\n" +
                                          "/dev/sdc1 " + dir / "mnt/holds ext4 noauto 0 0\n");
    const platform::MountTables tables{dir / "fstab", {}};
    struct Case {
        std::string root;
        bool listsFiles;
        bool remembered;
        Reach reach;
    } cases[] = {
        {dir / "gone/", true, false, Reach::Missing},
        {dir / "gone/", false, false, Reach::Online},  // nothing listed, nothing to lose
        {dir / "mnt/empty/", true, false, Reach::Unmounted},
        {dir / "mnt/empty/", false, false, Reach::Online},
        {dir / "mnt/holds/", true, false, Reach::Online},
        {dir / "mnt/", true, false, Reach::Online},  // emptied on its own disk: filled again
        {dir / "mnt/", true, true, Reach::Unmounted},
    };
    // The rows for "mnt/" must stay last, since the first of them deletes both subfolders for good
    // and leaves "mnt/" empty.
    for (const Case& c : cases) {
        // A fresh object for each row keeps a remembered root from leaking into the next.
        OwnDisks disks("");
        if (c.remembered) disks.note(c.root, true);
        tslot1 e = entryTo(c.root, c.listsFiles);
        if (c.root == dir / "mnt/") {
            testkit::shell("rm -rf '" + dir / "mnt/empty' '" + dir / "mnt/holds'");
        }
        EXPECT_EQ(destinationReach(e, disks, tables), c.reach) << c.root << " " << c.remembered;
    }
}

TEST(OfflineDestination, OwnDisksAreRememberedFromRunToRun) {
    TempDir dir;
    const std::string file = dir / "own-disks";
    {
        OwnDisks disks(file);
        tslot1 e = entryTo("/proc/");
        // This call alone makes "/proc/" remembered: note() is not called for it, yet the saved
        // file holds it.
        EXPECT_EQ(destinationReach(e, disks), Reach::Online);
        disks.note(dir / "line\nbreak/", true);  // never stored: it cannot stand on a line
        ASSERT_EQ(disks.save(), 0);
    }
    EXPECT_EQ(testkit::readFile(file), "/proc/\n");
    OwnDisks again(file);
    EXPECT_TRUE(again.remembers("/proc/"));
    // Noting false takes the root out again, so the next save leaves an empty file.
    again.note("/proc/", false);
    ASSERT_EQ(again.save(), 0);
    EXPECT_EQ(testkit::readFile(file), "");
}

}  // namespace
}  // namespace dorvan
