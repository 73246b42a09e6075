// What keeps a run from destroying a backup: a source that holds no file (an unmounted disk),
// a plan that deletes most of a destination, and a destination whose listing no longer holds
// true (an emptied or swapped backup disk).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/backup.h"
#include "commands/synchronize.h"
#include "engine/deletion_limit.h"
#include "run_fixture.h"
#include "testkit/case_name.h"
#include "testkit/small_disk.h"

namespace dorvan {
namespace {

using testkit::kNew;
using testkit::kOld;
using testkit::makeTree;
using testkit::TreeFile;
using Lines = std::vector<std::string>;

// Base of the suites below. Its helpers filter the messages, confirmations and log lines a run
// leaves behind, so that a test can check both that files survived and that the user was told why.
class GuardRun : public testkit::RunFixture {
  public:
    // No review is wanted, so the questions left to answer are those of the guards themselves.
    // Errors are shown because the tests look for them among the messages.
    GuardRun() {
        ts.session.settings.ShowDifference = false;
        ts.session.settings.ShowErrors = true;
    }
    Session& s() { return ts.session; }
    // n files "f<k>.txt" of the same time, in the folder.
    void files(const std::string& folder, int from, int to) {
        // The upper bound is left out: files("src", 0, 5) writes f0.txt to f4.txt. Content and
        // time are the same in every folder, so files of the same name on both sides need no copy
        // and a plan holds nothing but deletions.
        for (int k = from; k < to; ++k)
            testkit::writeFile(path(folder + "/f" + std::to_string(k) + ".txt"), "x", kOld);
    }
    Lines messagesWith(const std::string& text) const {
        Lines out;
        for (const std::string& m : messages())
            if (m.find(text) != std::string::npos) out.push_back(m);
        return out;
    }
    // The entries keep their "confirm: " prefix, so expected lines have to start with it.
    Lines confirmations() const { return events("confirm: "); }
    Lines logWith(const std::string& text) const {
        Lines out;
        for (const std::string& line : ts.log())
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }
};

class Guards : public ::testing::Test, protected GuardRun {};

// ---- a source that holds no file ----------------------------------------------------------

struct EmptySourceCase {
    const char* what;
    int existFile;
    bool synchronize;
    // Folders the source holds with no file in any of them.
    std::vector<std::string> folders = {};
};

class EmptySource : public ::testing::TestWithParam<EmptySourceCase>, protected GuardRun {};

TEST_P(EmptySource, DeletesNothingCopiesNothingBackAndFails) {
    const EmptySourceCase& c = GetParam();
    entry("src", "dst");
    makeTree(path("dst/"), {{"a.txt", "a", kOld}, {"sub/b.txt", "b", kOld}});
    listDestinations();
    for (const std::string& folder : c.folders) testkit::makeDirs(path("src/" + folder));
    s().settings.ExistFile = c.existFile;
    s().BatchMode = true;

    if (c.synchronize) {
        SynchronizeCommand(s());
    } else {
        BackupCommand(s());
    }

    EXPECT_EQ(tree("dst"), (Lines{"a.txt", "sub/b.txt"}));
    EXPECT_EQ(tree("src"), Lines{});
    for (const std::string& folder : c.folders) EXPECT_TRUE(testkit::exists(path("src/" + folder)));
    const Lines said = messagesWith("holds no file while 2 are listed for " + path("dst/"));
    EXPECT_EQ(said.size(), 1u) << testing::PrintToString(messages());
    EXPECT_EQ(logWith("holds no file while 2 are listed").size(), 1u);
    if (c.synchronize) {
        EXPECT_EQ(logWith("source holds no file, nothing deleted or copied back for ").size(), 1u);
    }
    EXPECT_GE(s().OtherFailures, 1);
    EXPECT_TRUE(s().RunFailed());
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptySource,
                         ::testing::Values(EmptySourceCase{"synchronize deleting", 2, true},
                                           EmptySourceCase{"synchronize copying back", 3, true},
                                           EmptySourceCase{"backup", 2, false},
                                           EmptySourceCase{"one empty folder", 2, true, {"mnt"}},
                                           EmptySourceCase{
                                               "folders in folders", 2, true, {"a/b/c", "d"}}),
                         testkit::caseName<EmptySourceCase>);

// The counterpart of the cases above: a single file in the source is enough to let deletions
// through. One deletion is also far too few for MaxDelete to matter.
TEST_F(Guards, ASourceWithOneFileIsSynchronizedAsBefore) {
    entry("src", "dst");
    makeTree(path("src/"), {{"kept.txt", "k", kOld}});
    makeTree(path("dst/"), {{"kept.txt", "k", kOld}, {"gone.txt", "g", kOld}});
    listDestinations();
    s().settings.ExistFile = 2;
    SynchronizeCommand(s());
    EXPECT_EQ(tree("dst"), Lines{"kept.txt"});
    EXPECT_EQ(s().OtherFailures, 0);
}

// The empty mount point for real: the source's disk is mounted, backed up, then unmounted.
TEST_F(Guards, AnUnmountedSourceDiskLeavesItsBackupWhole) {
    if (!testkit::canMount()) GTEST_SKIP() << "cannot mount a tmpfs here";
    entry("src", "dst");
    {
        // The inner block sets the lifetime: the disk is unmounted when it leaves scope, and the
        // bare folder beneath is what the second run finds as its source.
        testkit::SmallDisk disk(path("src"), "1m");
        ASSERT_TRUE(disk.mounted());
        files("src", 0, 5);
        SynchronizeCommand(s());
        ASSERT_EQ(tree("dst").size(), 5u);
    }
    // Makes sure the unmount really happened; otherwise the second run would see five files and
    // prove nothing.
    ASSERT_EQ(tree("src"), Lines{});
    // Set for the second run only, which would now delete all five files. Five are too few for
    // MaxDelete to step in, so the empty source guard alone has to save them.
    s().settings.ExistFile = 2;
    SynchronizeCommand(s());
    EXPECT_EQ(tree("dst").size(), 5u);
    EXPECT_EQ(messagesWith("is its disk mounted?").size(), 1u);
    EXPECT_TRUE(s().RunFailed());
}

// ---- a plan that deletes most of a destination --------------------------------------------

struct BigDeletionCase {
    const char* what;
    int total;  // files on the destination
    int kept;   // files of them left on the source
    bool batch;
    int32_t maxDelete;
    std::optional<Answer> answer;  // the window's answer, when it asks
    bool deleted;
    bool failed;
};

class BigDeletion : public ::testing::TestWithParam<BigDeletionCase>, protected GuardRun {};

TEST_P(BigDeletion, AsksOrRefusesPastMaxDelete) {
    const BigDeletionCase& c = GetParam();
    entry("src", "dst");
    // Both ranges start at 0, so the source's files are a subset of the destination's. With 20 and
    // 5, f5.txt to f19.txt exist on the destination alone.
    files("src", 0, c.kept);
    files("dst", 0, c.total);
    listDestinations();
    s().settings.ExistFile = 2;
    s().settings.MaxDelete = c.maxDelete;
    s().BatchMode = c.batch;
    if (c.answer) ts.port.answerConfirm(*c.answer);

    SynchronizeCommand(s());

    // All or nothing: a refused plan must leave every file, not delete up to the limit.
    EXPECT_EQ(tree("dst").size(), static_cast<size_t>(c.deleted ? c.kept : c.total));
    // The question and the batch log line share this text. The first case gives "15 of the 20
    // files listed for", followed by the folder and "more than the 50% that MaxDelete allows".
    const std::string numbers = std::to_string(c.total - c.kept) + " of the " +
                                std::to_string(c.total) + " files listed for " + path("dst/") +
                                ", more than the " + std::to_string(c.maxDelete) +
                                "% that MaxDelete allows";
    if (c.answer) {
        EXPECT_EQ(confirmations(),
                  Lines{"confirm: Synchronize would delete " + numbers + ".\rDelete them?"});
    } else {
        EXPECT_EQ(confirmations(), Lines{});
    }
    EXPECT_EQ(s().RunFailed(), c.failed);
    if (c.batch && !c.deleted) {
        EXPECT_EQ(
            logWith("deletion refused in batch mode: Synchronize would delete " + numbers).size(),
            1u);
    }
}

// 15 of 20 is 75%, past a limit of 50, while 12 of 24 is exactly 50% and passes. The last two
// cases sit on either side of the fixed allowance: 10 deletions pass even with MaxDelete 0, 11 do
// not.
INSTANTIATE_TEST_SUITE_P(
    Cases, BigDeletion,
    ::testing::Values(
        BigDeletionCase{"asked and confirmed", 20, 5, false, 50, Answer::Yes, true, false},
        BigDeletionCase{"asked and declined", 20, 5, false, 50, Answer::No, false, false},
        BigDeletionCase{"refused in batch mode", 20, 5, true, 50, std::nullopt, false, true},
        BigDeletionCase{"MaxDelete 100 never asks", 20, 1, true, 100, std::nullopt, true, false},
        BigDeletionCase{"half is not more than half", 24, 12, true, 50, std::nullopt, true, false},
        BigDeletionCase{"ten files are deleted unasked", 20, 10, true, 0, std::nullopt, true,
                        false},
        BigDeletionCase{"eleven files with MaxDelete 0", 20, 9, true, 0, std::nullopt, false,
                        true}),
    testkit::caseName<BigDeletionCase>);

// Two conditions must meet: more than ten files, and a share above the percentage. 11 of 11 is
// 100%, so it is past 99 but not past 100.
TEST(DeletionLimit, CountsFilesAndShare) {
    EXPECT_FALSE(deletionPastLimit(10, 10, 0));
    EXPECT_TRUE(deletionPastLimit(11, 11, 99));
    EXPECT_FALSE(deletionPastLimit(11, 11, 100));
    EXPECT_FALSE(deletionPastLimit(50, 100, 50));
    EXPECT_TRUE(deletionPastLimit(51, 100, 50));
    // Exactly half again, with numbers that pass the 32-bit range once multiplied by 100.
    // Arithmetic that overflowed could give the wrong answer here.
    EXPECT_FALSE(deletionPastLimit(1'000'000'000, 2'000'000'000, 50));
}

// ---- a destination whose listing no longer holds true --------------------------------------

struct LostDestinationCase {
    const char* what;
    bool removeRoot;  // else the destination is emptied, keeping an empty folder
};

class LostDestination : public ::testing::TestWithParam<LostDestinationCase>, protected GuardRun {};

TEST_P(LostDestination, IsRescannedAndFilledAgainByTheNextBackup) {
    entry("src", "dst");
    files("src", 0, 3);
    s().BatchMode = true;
    BackupCommand(s());
    ASSERT_EQ(tree("dst").size(), 3u);
    // Deleted behind the program's back, so its listing still holds the three files of the first
    // backup.
    testkit::shell("rm -rf '" + path("dst") + "'");
    // The root exists again but holds folders only. A check for the root alone would miss this
    // case.
    if (!GetParam().removeRoot) testkit::makeDirs(path("dst/empty/folders"));
    // The first backup's lines must go, so that the count below speaks of the second run.
    ts.clearLog();

    BackupCommand(s());

    EXPECT_EQ(tree("dst"), tree("src")) << testing::PrintToString(ts.log());
    EXPECT_EQ(logWith(" is missing or holds no file while its listing holds 3").size(), 1u);
    // In batch mode the rescan happens without a question and counts as recovery, not as a
    // failure.
    EXPECT_FALSE(s().RunFailed());
}

INSTANTIATE_TEST_SUITE_P(Cases, LostDestination,
                         ::testing::Values(LostDestinationCase{"only empty folders", false}),
                         testkit::caseName<LostDestinationCase>);

TEST_F(Guards, TheWindowAsksBeforeRescanningALostDestination) {
    entry("src", "dst");
    files("src", 0, 2);
    s().BatchMode = true;
    BackupCommand(s());
    testkit::shell("rm -rf '" + path("dst") + "'");
    s().BatchMode = false;
    ts.port.answerConfirm(Answer::Yes);

    BackupCommand(s());

    EXPECT_EQ(confirmations(), Lines{"confirm: " + path("dst/") +
                                     " is not there: is its disk mounted? Check files on "
                                     "destination and copy them all again?"});
    EXPECT_EQ(tree("dst"), tree("src"));
}

TEST_F(Guards, AMissingDestinationIsOfflineAndItsEntryCountsAsRefused) {
    entry("src", "dst");
    files("src", 0, 2);
    s().BatchMode = true;
    BackupCommand(s());
    testkit::shell("rm -rf '" + path("dst") + "'");

    BackupCommand(s());

    EXPECT_FALSE(testkit::exists(path("dst")));
    EXPECT_EQ(s().BackupSet[0].destList->Count(), 2);
    EXPECT_TRUE(s().RunFailed());
    EXPECT_EQ(s().totals.EntriesRefused, 1);
    EXPECT_EQ(s().totals.EntriesRun, 0);
}

// Sets the limit of the check: one file left is enough for the listing to stand, so a partial loss
// causes no rescan.
TEST_F(Guards, ADestinationWithAFileKeepsItsListing) {
    entry("src", "dst");
    files("src", 0, 2);
    s().BatchMode = true;
    BackupCommand(s());
    testkit::shell("rm '" + path("dst/f0.txt") + "'");
    ts.clearLog();

    BackupCommand(s());

    // The listing is trusted as before: the one file deleted by hand is not copied again.
    EXPECT_EQ(tree("dst"), Lines{"f1.txt"});
    // A "search" line for dst would mean that the folder was scanned again.
    EXPECT_EQ(logWith("search " + path("dst/")), Lines{});
}

// ---- deletions of files gone already -------------------------------------------------------

// A run killed during its deletions leaves a stored listing that still names what it
// deleted; so does a user deleting backups by hand. Synchronize lists the destination afresh,
// so what is gone is not planned at all, and the listing no longer names it.
TEST_F(Guards, WhatIsGoneAlreadyIsNotDeletedAgainAndLeavesTheListing) {
    entry("src", "dst");
    makeTree(path("src/"), {{"kept.txt", "k", kOld}});
    makeTree(path("dst/"), {{"kept.txt", "k", kOld},
                            {"gone1.txt", "g", kOld},
                            {"sub/gone2.txt", "g", kOld},
                            {"left.txt", "l", kOld}});
    testkit::makeDirs(path("dst/empty"));
    listDestinations();
    testkit::shell("rm -r '" + path("dst/gone1.txt") + "' '" + path("dst/sub") + "' '" +
                   path("dst/empty") + "'");
    s().settings.ExistFile = 2;
    s().settings.MaxDelete = 100;
    s().BatchMode = true;

    SynchronizeCommand(s());

    EXPECT_EQ(tree("dst"), Lines{"kept.txt"});
    EXPECT_EQ(tree("src"), Lines{"kept.txt"});
    EXPECT_EQ(testkit::namesOf(*at(0).destList), Lines{"kept.txt"});
    EXPECT_EQ(s().totals.DeletedCount, 1);
    EXPECT_EQ(logWith("delete file "), Lines{"delete file " + path("dst/left.txt")});
    EXPECT_EQ(logWith("Can't delete"), Lines{});
    EXPECT_FALSE(s().RunFailed());

    ts.clearLog();
    SynchronizeCommand(s());
    EXPECT_EQ(logWith(": it was gone already"), Lines{});
    EXPECT_EQ(s().totals.DeletedCount, 0);
    EXPECT_FALSE(s().RunFailed());
}

// ---- temporary copies a killed run left ---------------------------------------------------

// A run killed while a copy was being made leaves it under the copier's temporary name
// beside its target; the next run that copies into that folder takes it away.
TEST_F(Guards, ATemporaryCopyOfAKilledRunGoesWithTheNextCopyIntoItsFolder) {
    entry("src", "dst");
    makeTree(path("src/"), {{"f026.bin", "old", kOld}, {"sub/g.bin", "g", kOld}});
    s().BatchMode = true;
    BackupCommand(s());
    const std::string leftover = path("dst/.f026.bin.dorvan-omASBa");
    const std::string elsewhere = path("dst/sub/.g.bin.dorvan-AbC123");
    testkit::writeFile(leftover, "ne");
    testkit::writeFile(elsewhere, "g");
    testkit::writeFile(path("src/f026.bin"), "new", kNew);
    ts.clearLog();

    BackupCommand(s());

    EXPECT_FALSE(testkit::exists(leftover));
    EXPECT_EQ(testkit::readFile(path("dst/f026.bin")), "new");
    EXPECT_EQ(logWith("remove leftover copy "),
              Lines{"remove leftover copy " + leftover + " of a run that was stopped"});
    // Nothing was copied into sub: what it holds waits for a run that copies there.
    EXPECT_TRUE(testkit::exists(elsewhere));
    EXPECT_EQ(tree("src"), (Lines{"f026.bin", "sub/g.bin"}));
    EXPECT_FALSE(s().RunFailed());
}

// ---- kinds a run passes over ---------------------------------------------------------------

struct PassedOverCase {
    const char* what;
    int existFile;
};

class PassedOver : public ::testing::TestWithParam<PassedOverCase>, protected GuardRun {};

// Links backed up while SymLinks was on, then a run with it off; and a FIFO on the source
// where the backup holds a file of its name. Neither is gone from the source.
TEST_P(PassedOver, IsNeitherDeletedNorCopiedBack) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "a", kOld}, {"dir/b.txt", "b", kOld}});
    ASSERT_EQ(testkit::shell("ln -s a.txt '" + path("src/link") + "' && ln -s dir '" +
                             path("src/dirlink") + "' && mkfifo '" + path("src/pipe") + "'"),
              0);
    s().BatchMode = true;
    s().settings.SymLinks = 1;
    BackupCommand(s());
    testkit::writeFile(path("dst/pipe"), "a file once", kOld);
    // The backup of the link, a folder once: the folder's files are not gone either.
    testkit::shell("rm '" + path("dst/dirlink") + "'");
    testkit::writeFile(path("dst/dirlink/c.txt"), "once a folder", kOld);
    listDestinations();
    const Lines source = testkit::describeTree(path("src/"));
    const Lines backup = testkit::describeTree(path("dst/"));
    s().settings.SymLinks = 0;
    s().settings.ExistFile = GetParam().existFile;
    s().settings.MaxDelete = 100;
    ts.clearLog();

    SynchronizeCommand(s());

    EXPECT_EQ(testkit::describeTree(path("dst/")), backup);
    EXPECT_EQ(testkit::describeTree(path("src/")), source);
    const std::string why =
        " on the destination: the source holds a link or special file of "
        "that name, which this run passes over";
    // The backed-up link itself is passed over on the destination too, where Synchronize
    // lists it afresh.
    EXPECT_EQ(logWith(why), (Lines{"keep dirlink/c.txt" + why, "keep pipe" + why}));
    EXPECT_FALSE(s().RunFailed());
}

INSTANTIATE_TEST_SUITE_P(Cases, PassedOver,
                         ::testing::Values(PassedOverCase{"deleting", 2},
                                           PassedOverCase{"copying back", 3}),
                         testkit::caseName<PassedOverCase>);

// ---- a change of kind on the source ---------------------------------------------------------

// A file that became a folder and a folder that became a file: the backup follows at once,
// nothing of the source is touched, and the next run has nothing to do and no error to
// report (every run used to fail on them).
TEST_F(Guards, AChangeOfKindOnTheSourceIsCarriedOverAndTheNextRunIsClean) {
    entry("src", "dst");
    makeTree(path("src/"), {{"file-to-folder", "f", kOld},
                            {"folder-to-file/a.txt", "a", kOld},
                            {"folder-to-file/sub/b.txt", "b", kOld},
                            {"kept.txt", "k", kOld}});
    s().BatchMode = true;
    BackupCommand(s());
    ASSERT_FALSE(s().RunFailed());
    const std::string src = path("src");
    ASSERT_EQ(testkit::shell("cd '" + src + "' && rm -r file-to-folder folder-to-file" +
                             " && mkdir file-to-folder && echo c >file-to-folder/c" +
                             " && echo f >folder-to-file"),
              0);
    const Lines source = testkit::describeTree(path("src/"));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        s().OtherFailures = 0;
        s().totals.reset();
        ts.clearLog();
        BackupCommand(s());
        EXPECT_FALSE(s().RunFailed()) << testing::PrintToString(logWith("rror"));
        EXPECT_EQ(testkit::describeTree(path("src/")), source);
        EXPECT_EQ(tree("dst"), tree("src"));
        EXPECT_EQ(testkit::readFile(path("dst/folder-to-file")), "f\n");
        EXPECT_EQ(testkit::readFile(path("dst/file-to-folder/c")), "c\n");
    }
    EXPECT_EQ(s().totals.CopiedCount, 0);
}

}  // namespace
}  // namespace dorvan
