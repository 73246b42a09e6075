// Kept versions and verified copies in whole runs on real trees: the old copy of every file
// a Backup overwrites or a Synchronize deletes, where it goes, what stops it, what is
// removed when its time is over; and a copy whose read-back differs.

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <ctime>
#include <string>
#include <vector>

#include "commands/backup.h"
#include "commands/synchronize.h"
#include "engine/kept_versions.h"
#include "platform/file_compare.h"
#include "ports/differences_table.h"
#include "run_fixture.h"
#include "testkit/case_name.h"
#include "testkit/small_disk.h"

namespace dorvan {
namespace {

using testkit::exists;
using testkit::kNew;
using testkit::kOld;
using testkit::makeTree;
using testkit::pressOk;
using testkit::readFile;
using Lines = std::vector<std::string>;

// A day in seconds, 86400, to take whole days from a time_t, which counts seconds on POSIX
// systems.
constexpr std::time_t kDay = 24 * 60 * 60;

// With no review and in batch mode, a command runs to its end without a scripted answer. The
// legend test needs the review, so it sets both switches back before it runs.
class Versions : public ::testing::Test, protected testkit::RunFixture {
  protected:
    Versions() {
        s().settings.Versions = true;
        s().settings.ShowDifference = false;
        s().BatchMode = true;
    }
    Session& s() { return ts.session; }
    // The run folder of the last command, below the folder given.
    std::string run(const std::string& folder) const {
        // The folder name is made from RunStarted as it stands at the time of the call, so call
        // this after the command whose folder is wanted. After a later command the same call may
        // give another path.
        return path(folder + "/" + runFolderName(ts.session.RunStarted) + "/");
    }
};

// Two of the three source files overwrite an old copy and c.txt is new, which tells the count of
// copied files (3) apart from the count of kept versions (2).
TEST_F(Versions, ABackupKeepsWhatItOverwritesUnderTheRunsFolder) {
    entry("src", "dst");
    makeTree(path("src/"),
             {{"a.txt", "new a", kNew}, {"sub/b.txt", "new b", kNew}, {"c.txt", "new c", kNew}});
    makeTree(path("dst/"), {{"a.txt", "old a", kOld}, {"sub/b.txt", "old b", kOld}});

    BackupCommand(s());

    EXPECT_EQ(readFile(path("dst/a.txt")), "new a");
    EXPECT_EQ(readFile(path("dst/sub/b.txt")), "new b");
    const std::string kept = run("dst/.dorvan-versions");
    // Paths below the root are kept below the run folder, so sub/b.txt does not end up beside
    // a.txt. There is no c.txt because nothing stood in its place before.
    EXPECT_EQ(testkit::listTree(kept), (Lines{"a.txt", "sub/b.txt"}));
    EXPECT_EQ(readFile(kept + "a.txt"), "old a");
    EXPECT_EQ(readFile(kept + "sub/b.txt"), "old b");
    EXPECT_EQ(s().totals.VersionsKept, 2);
    EXPECT_EQ(s().totals.ErrorCount, 0);
    EXPECT_EQ(ts.logWith("keep version "),
              (Lines{"keep version " + path("dst/a.txt") + " as " + kept + "a.txt",
                     "keep version " + path("dst/sub/b.txt") + " as " + kept + "sub/b.txt"}));
    // The three new texts have five bytes each, hence 15; the bytes moved into the versions folder
    // are not counted as copied.
    EXPECT_EQ(totalsLog().front(), "Total: Copied 3 bytes 15   Errors 0   Versions kept 2");
    // The versions are not part of the destination's listing.
    EXPECT_EQ(testkit::namesOf(*at(0).destList), (Lines{"a.txt", "c.txt", "sub\\b.txt"}));
}

TEST_F(Versions, ASynchronizeKeepsWhatItDeletesAndNeverTouchesTheVersionsFolder) {
    s().settings.VersionsFolder = "versions";  // no dot: only the rules keep it out
    // With this value a file that exists only in the destination is deleted, as the checks on
    // gone/only.txt show.
    s().settings.ExistFile = 2;
    entry("src", "dst");
    // A day back gives a folder name that differs from this run's, so the two run folders cannot
    // be mixed up in the checks.
    const std::string earlier = "versions/" + runFolderName(std::time(nullptr) - kDay) + "/old.txt";
    makeTree(path("src/"), {{"a.txt", "a", kOld}});
    // a.txt has the same text and time on both sides, so nothing is overwritten and the one kept
    // version below can come only from the deletion.
    makeTree(path("dst/"), {{"a.txt", "a", kOld},
                            {"gone/only.txt", "only here", kOld},
                            {earlier, "an earlier run's", kOld}});

    SynchronizeCommand(s());

    EXPECT_FALSE(exists(path("dst/gone/only.txt")));
    EXPECT_EQ(readFile(run("dst/versions") + "gone/only.txt"), "only here");
    EXPECT_EQ(readFile(path("dst/" + earlier)), "an earlier run's");
    EXPECT_EQ(s().totals.DeletedCount, 1);
    EXPECT_EQ(s().totals.VersionsKept, 1);
    EXPECT_EQ(testkit::namesOf(*at(0).destList), Lines{"a.txt"});

    // Copying destination-only files back leaves the versions where they are too.
    s().settings.ExistFile = 3;
    // By now the destination's own files outside the versions folder are just a.txt. If the
    // versions were taken for destination-only files, old.txt or only.txt would turn up in the
    // source.
    SynchronizeCommand(s());
    EXPECT_EQ(tree("src"), Lines{"a.txt"});
}

TEST_F(Versions, ACopyBackKeepsTheSourcesOldFileBelowTheSourceAndTheNextBackupLeavesItThere) {
    entry("src", "dst");
    makeTree(path("src/"), {{"doc.txt", "source, older", kOld}});
    makeTree(path("dst/"), {{"doc.txt", "destination, newer", kNew}});

    SynchronizeCommand(s());  // a newer destination copy goes back to the source

    EXPECT_EQ(readFile(path("src/doc.txt")), "destination, newer");
    // The version goes below the root whose file was overwritten, here the source, and not below
    // the destination that gave the new text.
    EXPECT_EQ(readFile(run("src/.dorvan-versions") + "doc.txt"), "source, older");
    BackupCommand(s());
    EXPECT_EQ(tree("dst"), Lines{"doc.txt"});
    // The source now holds a versions folder of its own. Had the Backup listed it, the kept
    // doc.txt would have counted as a new file and been copied to the destination.
    EXPECT_EQ(s().totals.NewCount, 0);
}

TEST_F(Versions, AFullVersionsFileSystemFailsTheItemAndTheOldFileStays) {
    if (!testkit::canMount()) GTEST_SKIP() << "cannot mount a tmpfs here";
    entry("src", "dst");
    // The mount has to come before the trees are made: files written to dst earlier would be
    // hidden under the mounted file system.
    testkit::SmallDisk disk(path("dst"), "1m,nr_inodes=64");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    makeTree(path("src/"), {{"a.txt", "new", kNew}});
    makeTree(path("dst/"), {{"a.txt", "old", kOld}});
    // Every inode taken but one: enough for the new copy, none for the versions folder.
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(path("dst").c_str(), &fs), 0);
    // Starting at 1 makes one file fewer than there are free inodes: with f_favail at 50, the loop
    // writes fill1 to fill49 and one inode stays free.
    for (unsigned long n = 1; n < fs.f_favail; ++n)
        testkit::writeFile(path("dst/fill" + std::to_string(n)), "");

    BackupCommand(s());

    EXPECT_EQ(readFile(path("dst/a.txt")), "old");
    EXPECT_EQ(s().totals.ErrorCount, 1);
    EXPECT_EQ(s().totals.VersionsKept, 0);
    const Lines kept = ts.logWith("error keep version ");
    ASSERT_EQ(kept.size(), 1u);
    // A find from position 0 that returns 0 is a test of the beginning of the line. The reason in
    // the brackets is left out of the check and printed if the test fails.
    EXPECT_EQ(kept[0].rfind("error keep version " + path("dst/a.txt") + " in " +
                                path("dst/.dorvan-versions") + " (",
                            0),
              0u)
        << kept[0];
    // The old file has to be kept before the new one may replace it, so a failed keep means that
    // no copy is logged for the item.
    EXPECT_EQ(ts.logWith("copy file "), Lines{});
}

TEST_F(Versions, RunFoldersOlderThanVersionsKeepDaysAreRemovedAtTheEnd) {
    entry("src", "dst");
    const std::time_t now = std::time(nullptr);
    // 31 and 29 days lie one day to either side of the limit of 30 set below, so the seconds the
    // test itself takes cannot move a folder across it.
    const std::string old = runFolderName(now - 31 * kDay);
    const std::string recent = runFolderName(now - 29 * kDay);
    const std::string folder = path("dst/.dorvan-versions/");
    // At 50 days this folder is well past the limit, so the missing mark is the one thing that
    // keeps it. The plain file named for 40 days ago tests the same for something that is not a
    // folder.
    const std::string unmarked = runFolderName(now - 50 * kDay);
    makeTree(folder, {{old + "/a.txt", "a"},
                      {recent + "/b.txt", "b"},
                      {"notes/c.txt", "not a run's folder"},
                      {unmarked + "/d.txt", "named like a run, but not made by one"},
                      {runFolderName(now - 40 * kDay), "a file, not a run's folder"}});
    // The program marks each run folder it makes as its own.
    testkit::makeDirs(folder + old + "/.dorvan-kept-run");
    testkit::makeDirs(folder + recent + "/.dorvan-kept-run");
    makeTree(path("src/"), {{"x.txt", "x"}});

    s().settings.VersionsKeep = 0;  // for ever
    BackupCommand(s());
    // With the limit at 0, a marked folder of 31 days outlives a whole run; the same folder goes
    // in the second run.
    EXPECT_TRUE(exists(folder + old + "/a.txt"));

    s().settings.VersionsKeep = 30;
    BackupCommand(s());

    EXPECT_FALSE(exists(folder + old));
    EXPECT_TRUE(exists(folder + recent + "/b.txt"));
    EXPECT_TRUE(exists(folder + "notes/c.txt"));
    EXPECT_TRUE(exists(folder + runFolderName(now - 40 * kDay)));
    EXPECT_TRUE(exists(folder + unmarked + "/d.txt"));
    // The log runs on over both commands, so a single line also proves that the first one removed
    // nothing.
    EXPECT_EQ(ts.logWith("remove old versions "), Lines{"remove old versions " + folder + old});
}

TEST_F(Versions, TheLegendAndTheTotalsSayHowManyVersionsAreKept) {
    s().BatchMode = false;
    s().settings.ShowDifference = true;
    s().settings.ExistFile = 2;
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "new", kNew}, {"n.txt", "new file", kNew}});
    makeTree(path("dst/"), {{"a.txt", "old", kOld}, {"d.txt", "deleted", kOld}});
    std::string note;
    // The note is read while the table is open, before anything is overwritten or deleted, so its
    // count comes from the plan. Returning 1 closes the review with OK and lets the command go on.
    ts.port.answerDifferences([&note](DifferencesTable& table) {
        note = table.versionsNote();
        return 1;
    });

    SynchronizeCommand(s());

    // The two files are a.txt, which is overwritten, and d.txt, which is deleted; n.txt has no old
    // copy to keep.
    EXPECT_EQ(note, "Versions: the old copies of 2 files overwritten or deleted are kept in " +
                        path("dst/.dorvan-versions"));
    ASSERT_EQ(messages().size(), 1u);
    // The \r on both sides ties the match to a whole line, so a count such as 20 would not pass
    // for 2.
    EXPECT_NE(messages()[0].find("\r   Versions kept:2\r"), std::string::npos) << messages()[0];
}

// The read-back of every verified copy sees its first byte changed, as a failing disk would
// give it.
void flipFirstByte(char* data, size_t size) {
    // Flipping the lowest bit gives a different byte whatever it was, for example 'n' (0x6E)
    // becomes 'o' (0x6F), and leaves the size alone. Empty data has no first byte and must not be
    // indexed.
    if (size > 0) data[0] = static_cast<char>(data[0] ^ 1);
}

class VerifiedCopies : public ::testing::Test, protected testkit::RunFixture {
  protected:
    VerifiedCopies() {
        s().settings.Verify = true;
        s().settings.ShowDifference = false;
        s().BatchMode = true;
    }
    // The fault is set through a free function and not in the session, so it would outlast the
    // test. Clearing it here covers a test that ends early too.
    ~VerifiedCopies() override { platform::setReadBackFault(nullptr); }
    Session& s() { return ts.session; }
};

// One file has an old copy and one has none: a failed check must leave the first as it was and
// must not leave the second behind.
TEST_F(VerifiedCopies, ACopyThatReadsBackDifferentFailsAndLeavesTheOldCopy) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "new a", kNew}, {"b.txt", "new b", kNew}});
    makeTree(path("dst/"), {{"a.txt", "old a", kOld}});
    platform::setReadBackFault(flipFirstByte);

    BackupCommand(s());

    EXPECT_EQ(readFile(path("dst/a.txt")), "old a");
    EXPECT_FALSE(exists(path("dst/b.txt")));
    EXPECT_EQ(s().totals.ErrorCount, 2);
    EXPECT_EQ(s().totals.CopiedCount, 0);
    EXPECT_EQ(ts.logWith("error verify "),
              (Lines{"error verify " + path("dst/a.txt") + ": the copy does not read back as " +
                         path("src/a.txt") + ", the file stays as it was",
                     "error verify " + path("dst/b.txt") + ": the copy does not read back as " +
                         path("src/b.txt") + ", the file stays as it was"}));
    EXPECT_EQ(tree("dst"), Lines{"a.txt"});  // no temporary file left

    // The same command over the same trees now succeeds, so the failed run left nothing in the way
    // of a later one. The error count is back at 0, as the totals belong to one command.
    platform::setReadBackFault(nullptr);
    BackupCommand(s());
    EXPECT_EQ(readFile(path("dst/a.txt")), "new a");
    EXPECT_EQ(readFile(path("dst/b.txt")), "new b");
    EXPECT_EQ(s().totals.ErrorCount, 0);
}

// A run folder the program makes carries its mark, and is left out of the listings.
TEST_F(Versions, TheRunFolderIsMarkedAsTheProgramsOwn) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "new", kNew}});
    makeTree(path("dst/"), {{"a.txt", "old", kOld}});
    BackupCommand(s());
    EXPECT_TRUE(exists(run("dst/.dorvan-versions") + ".dorvan-kept-run"));
    // At this point the run folder is already on the disk, so the destination's list is checked
    // again with a versions folder really there.
    RecheckDest(ts.session, 0, ts.runs[0]);
    EXPECT_EQ(testkit::namesOf(*at(0).destList), Lines{"a.txt"});
}

// A source folder named like the versions folder, in any case, holding folders named like
// runs: a plain Backup backs it up whole and takes nothing from the source.
struct SourceFolderCase {
    // The first field labels the case for caseName; the other two are the setting and the name of
    // the folder made in the source.
    const char* what;
    const char* versionsFolder;
    const char* sourceFolder;
};

class VersionsFolderOnTheSource : public Versions,
                                  public ::testing::WithParamInterface<SourceFolderCase> {};

TEST_P(VersionsFolderOnTheSource, IsBackedUpLikeAnyOtherAndNeverPruned) {
    const SourceFolderCase& c = GetParam();
    s().settings.VersionsFolder = c.versionsFolder;
    // One day is far less than the age in the name 2019-05-04 101010, so any pruning that went by
    // the name alone would remove that folder.
    s().settings.VersionsKeep = 1;
    entry("src", "dst");
    const std::string folder = c.sourceFolder;
    makeTree(path("src/"), {{folder + "/2019-05-04 101010/report.txt", "r", kOld},
                            {folder + "/notes.txt", "n", kOld},
                            {"a.txt", "new", kNew}});
    makeTree(path("dst/"), {{"a.txt", "old", kOld}});
    // Taken before the run, so that the comparison afterwards shows anything removed from the
    // source, changed in it or added to it.
    const Lines source = testkit::describeTree(path("src/"));

    BackupCommand(s());

    EXPECT_EQ(testkit::describeTree(path("src/")), source);
    EXPECT_EQ(readFile(path("dst/" + folder + "/2019-05-04 101010/report.txt")), "r");
    EXPECT_EQ(readFile(path("dst/" + folder + "/notes.txt")), "n");
    EXPECT_EQ(ts.logWith("remove old versions "), Lines{});
    // The one version is the old a.txt; the files of the source folder were new in the destination
    // and replaced nothing.
    EXPECT_EQ(s().totals.VersionsKept, 1);
    EXPECT_FALSE(s().RunFailed());
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionsFolderOnTheSource,
                         ::testing::Values(SourceFolderCase{"the same name", "docs", "docs"},
                                           SourceFolderCase{"another case", "docs", "Docs"},
                                           SourceFolderCase{"the default name", ".dorvan-versions",
                                                            ".dorvan-versions"}),
                         testkit::caseName<SourceFolderCase>);

// VersionsFolder names one folder below each root: a path of several levels, "..", or an
// absolute path is not used, and the versions go to the default folder of the destination.
TEST_F(Versions, AVersionsFolderOfMoreThanOneLevelIsNotUsed) {
    entry("src", "dst");
    const std::string absolute = path("elsewhere");
    for (const std::string& folder :
         {std::string("../outside"), std::string("a/b"), absolute, std::string("..")}) {
        SCOPED_TRACE(folder);
        s().settings.VersionsFolder = folder;
        s().RunStarted = 0;
        // The time is the same in each pass, but the text and its length change with the folder
        // name, so each Backup has something to copy.
        makeTree(path("src/"), {{"a.txt", "new " + folder, kNew}});
        BackupCommand(s());
        EXPECT_EQ(readFile(path("dst/a.txt")), "new " + folder);
    }
    // This is where ../outside would lead from dst or from src, as both lie directly below the
    // test's folder.
    EXPECT_FALSE(exists(path("outside")));
    EXPECT_FALSE(exists(absolute));
    const std::string why =
        " names no single folder below the roots: the versions are kept in .dorvan-versions below "
        "each root";
    EXPECT_EQ(ts.logWith("VersionsFolder="),
              (Lines{"VersionsFolder=../outside" + why, "VersionsFolder=a/b" + why,
                     "VersionsFolder=" + absolute + why, "VersionsFolder=.." + why}));
    EXPECT_EQ(messages().size(), 4u);
    // The first level of a/b must not be made either, even if the rest of the path is then
    // refused.
    EXPECT_FALSE(exists(path("dst/a")));
    // Four runs give three versions: the first finds no a.txt to overwrite, and the other three
    // keep one each, in run folders that must not overwrite one another.
    EXPECT_EQ(testkit::listTree(path("dst/.dorvan-versions/")).size(), 3u);
}

}  // namespace
}  // namespace dorvan
