// End-to-end Backups of a set whose destination is not there: a missing root, or the empty
// mount point of a disk that is not mounted. Nothing may land on the disk holding the mount
// point, and the stored listing must stay as it is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"
#include "testkit/small_disk.h"

namespace dorvan::testkit {
namespace {

using Lines = std::vector<std::string>;

class OfflineDestination : public ProgramCopy {
  protected:
    void SetUp() override {
        ProgramCopy::SetUp();
        if (IsSkipped()) return;
        makeTree(data("src/"), {{"a.txt", "a"}, {"sub/b.txt", "b"}});
        setFile();
    }
    std::string setText() const { return readFile(bin("set.dvk")); }
    // The message a batch run gives for the destination, on standard error.
    static bool saysNotThere(const ProgramRun& r, const std::string& root) {
        return r.err.find(root + " is not there: is its disk mounted?") != std::string::npos;
    }
};

TEST_F(OfflineDestination, AMissingRootIsNotMadeOrFilledAndItsListingIsKept) {
    ASSERT_EQ(run("B set.dvk").status, 0);
    const std::string before = setText();
    ASSERT_EQ(listedFileNames(before), (Lines{"a.txt", "sub\\b.txt"}));
    shell("rm -rf '" + data("dst") + "'");
    // Neither side there at all: still nothing is lost.
    for (const bool sourceToo : {false, true}) {
        if (sourceToo) shell("mv '" + data("src") + "' '" + data("src-away") + "'");
        const ProgramRun r = run("B set.dvk");
        // The only entry could not run: the run was refused as a whole.
        EXPECT_EQ(r.status, 4) << r.err;
        EXPECT_TRUE(saysNotThere(r, data("dst/"))) << r.err;
        EXPECT_FALSE(exists(data("dst")));
        EXPECT_EQ(setText(), before);
    }
    shell("mv '" + data("src-away") + "' '" + data("src") + "'");
    // Asked for, the backup is made again.
    const ProgramRun again = run("--rescan B set.dvk");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(listTree(data("dst/")), (Lines{"a.txt", "sub/b.txt"}));
}

// A disk mounted for the first run, not mounted for the second: its mount point is an empty
// folder on the disk above, which must not be filled.
TEST_F(OfflineDestination, TheEmptyMountPointOfADiskNotMountedStaysEmpty) {
    if (!canMount()) GTEST_SKIP() << "mounting needs root and CAP_SYS_ADMIN";
    const std::string before = [&] {
        SmallDisk disk(data("dst"), "1m");
        if (!disk.mounted()) return std::string();
        EXPECT_EQ(run("B set.dvk").status, 0);
        return setText();
    }();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(listTree(data("dst/")), Lines{});  // the mount point, nothing mounted

    const ProgramRun r = run("B set.dvk");

    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_TRUE(saysNotThere(r, data("dst/"))) << r.err;
    EXPECT_EQ(describeTree(data("dst/")), Lines{});
    EXPECT_EQ(setText(), before);
}

// A backup folder emptied on its own disk (not a mount point) is a backup to make again.
TEST_F(OfflineDestination, AnEmptiedFolderThatIsNoMountPointIsFilledAgain) {
    ASSERT_EQ(run("B set.dvk").status, 0);
    shell("rm -rf '" + data("dst") + "'/*");

    const ProgramRun r = run("B set.dvk");

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listTree(data("dst/")), (Lines{"a.txt", "sub/b.txt"}));
}

TEST_F(OfflineDestination, ARunThatCopiesNothingLeavesTheSetFileAlone) {
    ASSERT_EQ(run("B set.dvk").status, 0);
    shell("touch -d '2001-01-01' '" + bin("set.dvk") + "'");
    const std::string stamp = dir / "out/stamp";
    shell("stat -c %Y.%i '" + bin("set.dvk") + "' >'" + stamp + "'");
    const std::string before = readFile(stamp);

    ASSERT_EQ(run("B set.dvk").status, 0);

    shell("stat -c %Y.%i '" + bin("set.dvk") + "' >'" + stamp + "'");
    EXPECT_EQ(readFile(stamp), before);
}

}  // namespace
}  // namespace dorvan::testkit
