#include "platform/case_sense.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::TempDir;

CaseSense senseOf(const std::string& folder) {
    ConfinedDir dir;
    EXPECT_EQ(ConfinedDir::openRoot(folder, dir), 0) << folder;
    return caseSenseOf(dir);
}

// The file systems tests run on tell case apart; one that folds it is mounted where the
// system can (FAT), and the test says so and passes over it where it cannot.
TEST(CaseSense, ATreeOfTheUsualFileSystemsTellsCaseApart) {
    TempDir dir;
    // From a name held: the other spelling is no file.
    testkit::writeFile(dir / "names/Report.txt", "r");
    EXPECT_EQ(senseOf(dir / "names"), CaseSense::TellsApart);
    // Twins held: both spellings are files of their own.
    testkit::writeFile(dir / "twins/a", "1");
    testkit::writeFile(dir / "twins/A", "2");
    EXPECT_EQ(senseOf(dir / "twins"), CaseSense::TellsApart);
    // Nothing to tell by: a file of its own is made, looked up and deleted.
    testkit::makeDirs(dir / "empty");
    testkit::writeFile(dir / "digits/123", "1");
    EXPECT_EQ(senseOf(dir / "empty"), CaseSense::TellsApart);
    EXPECT_EQ(senseOf(dir / "digits"), CaseSense::TellsApart);
    EXPECT_EQ(testkit::listTree(dir / "empty"), std::vector<std::string>{});
    EXPECT_EQ(testkit::listTree(dir / "digits"), std::vector<std::string>{"123"});
    // A root not made yet is asked of the folder it would be made in; no folder, no answer.
    EXPECT_EQ(caseSenseOfRoot(dir / "names/new/"), CaseSense::TellsApart);
    EXPECT_EQ(caseSenseOfRoot(dir / "missing/new/"), CaseSense::Unknown);
}

TEST(CaseSense, AFatFileSystemFoldsCase) {
    TempDir dir;
    const std::string image = dir / "fat.img";
    const std::string mount = dir / "mnt";
    testkit::makeDirs(mount);
    if (!testkit::canMount() || testkit::shell("truncate -s 2M '" + image + "' && mkfs.vfat '" +
                                               image + "' >/dev/null 2>&1 && mount -o loop '" +
                                               image + "' '" + mount + "' 2>/dev/null") != 0)
        GTEST_SKIP() << "no FAT file system can be mounted here";
    testkit::writeFile(mount + "/Report.txt", "r");
    EXPECT_EQ(senseOf(mount), CaseSense::Folds);
    testkit::shell("umount '" + mount + "'");
}

}  // namespace
}  // namespace dorvan::platform
