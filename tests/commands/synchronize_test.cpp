/*
 * Runs SynchronizeCommand and SyncCompareCommand on real folders and checks the files, listings,
 * totals, messages and log they leave. A run plans copies in both directions and, depending on
 * ExistFile, what happens to files found only on the destination; it may show the plan for review
 * and then carries out what was not marked, while a compare ends after the review. Answers to
 * reviews and questions are queued on the scripted port before the command starts, and are used up
 * in order. A newer destination file is copied back to the source without a question, and the
 * user's NewerFile setting stays untouched.
 */
#include "commands/synchronize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/backup.h"
#include "ports/differences_table.h"
#include "run_fixture.h"
#include "support/settings_table.h"

namespace dorvan {
namespace {

using testkit::kNew;
using testkit::kOld;
using testkit::makeTree;
using testkit::pressCancel;
using testkit::pressOk;
using testkit::readFile;
using Lines = std::vector<std::string>;

// Kept apart from the gtest fixture, with public members, so that a test can build a fresh run for
// each case of a loop.
class SyncRun : public testkit::RunFixture {
  public:
    Session& s() { return ts.session; }
    ScriptedPort& port() { return ts.port; }

    // src holds a changed file and one that is newer on the destination; dst holds both
    // and one found only there.
    void mixedTrees() {
        entry("src", "dst");
        // The lengths matter for the totals: "new text" has 8 bytes, "dest copy" 9 and "keep?" 5.
        makeTree(path("src/"), {{"changed.txt", "new text", kNew}, {"older.txt", "src", kOld}});
        makeTree(path("dst/"), {{"changed.txt", "old", kOld},
                                {"older.txt", "dest copy", kNew},
                                {"only/dest.txt", "keep?", kOld}});
    }
};

class Synchronize : public ::testing::Test, protected SyncRun {};

// The cases fill these by position, so the order of the fields counts: {2, "17", 1, 0, 0, 2, 1} is
// 2 copied, 17 bytes, 1 deleted, no errors, no new files, 2 updated and 1 to delete.
struct SyncTotals {
    int copied = 0;
    std::string bytes = "0";
    int deleted = 0, errors = 0, found = 0, updated = 0, toDelete = 0;
};

// Builds the exact text of the totals message for a run without conflicts. Its lines are parted by
// \r.
std::string message(const SyncTotals& t) {
    return "Total:\r   Copied:" + std::to_string(t.copied) + " bytes " + t.bytes +
           "\r   Deleted:" + std::to_string(t.deleted) + "\r   Errors:" + std::to_string(t.errors) +
           "\r\rFound:\r   new files:" + std::to_string(t.found) +
           "\r   updated files:" + std::to_string(t.updated) +
           "\r   to delete files:" + std::to_string(t.toDelete);
}

// 1 leaves the destination-only file, 2 deletes it and 3 copies it to the source. changed.txt and
// older.txt are copied in all three cases, one in each direction, which gives 8 + 9 = 17 bytes;
// under 3 the 5 bytes of "keep?" make it 22, and the file counts as new.
TEST_F(Synchronize, EachExistFileGivesItsActionToTheDestinationOnlyFile) {
    struct Case {
        int existFile;
        Lines sourceTree;
        Lines destTree;
        SyncTotals totals;
    } cases[] = {
        {1,
         {"changed.txt", "older.txt"},
         {"changed.txt", "older.txt", "only/dest.txt"},
         {2, "17", 0, 0, 0, 2, 0}},
        {2, {"changed.txt", "older.txt"}, {"changed.txt", "older.txt"}, {2, "17", 1, 0, 0, 2, 1}},
        {3,
         {"changed.txt", "older.txt", "only/dest.txt"},
         {"changed.txt", "older.txt", "only/dest.txt"},
         {3, "22", 0, 0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existFile);
        // A run changes its folders and settings, so each case starts from new ones.
        SyncRun run;
        run.mixedTrees();
        run.s().settings.ExistFile = c.existFile;
        run.s().settings.NewerFile = 0;  // never asked during a synchronisation
        run.port().answerDifferences(pressOk);

        SynchronizeCommand(run.s());

        EXPECT_EQ(run.tree("src"), c.sourceTree);
        EXPECT_EQ(run.tree("dst"), c.destTree);
        EXPECT_EQ(readFile(run.path("dst/changed.txt")), "new text");
        EXPECT_EQ(readFile(run.path("src/older.txt")), "dest copy");
        EXPECT_EQ(run.events("question: "), Lines{});
        EXPECT_EQ(run.events("confirm: "), Lines{});
        EXPECT_EQ(run.messages(), (Lines{message(c.totals)}));
        EXPECT_EQ(run.s().settings.NewerFile, 0);
        EXPECT_EQ(run.port().busyText(), "Ready");
        if (c.existFile == 2) {
            // The deleted file has to leave the listing as well as the disk.
            EXPECT_EQ(testkit::namesOf(*run.at(0).destList), (Lines{"changed.txt", "older.txt"}));
        }
        EXPECT_TRUE(run.s().Modified);
    }
}

TEST_F(Synchronize, WritesTheSyncTotalsToTheLog) {
    mixedTrees();
    s().settings.ExistFile = 2;
    // In batch mode the totals go to the log and no message is shown.
    s().BatchMode = true;
    s().settings.ShowDifference = false;

    SynchronizeCommand(s());

    EXPECT_EQ(messages(), Lines{});
    EXPECT_EQ(totalsLog(),
              (Lines{"SyncTotal: Copied 2  bytes 17   Errors 0",
                     "        found new files 0   update files 2   to delete files 1"}));
}

TEST_F(Synchronize, AskingExistFileAsksPerDestinationOnlyFile) {
    mixedTrees();
    // Adds a second destination-only file beside those already there, so that two questions come
    // up.
    makeTree(path("dst/"), {{"zz.txt", "z", kOld}});
    s().settings.ExistFile = 0;
    s().settings.ShowDifference = false;
    port().answerQuestion(4);  // only/dest.txt: Delete
    port().answerQuestion(5);  // zz.txt: Copy to source

    SynchronizeCommand(s());

    // Two questions for two destination-only files: older.txt, which is newer on the destination,
    // raises none.
    EXPECT_EQ(events("question: ").size(), 2u);
    EXPECT_FALSE(testkit::exists(path("dst/only/dest.txt")));
    EXPECT_EQ(readFile(path("src/zz.txt")), "z");
}

// The other destination is both set and checked, yet it neither receives a.txt nor loses its
// gone.txt.
TEST_F(Synchronize, DeletesOnlyInTheDestinationAndNeverCopiesToTheOtherDestination) {
    entry("src", "dst");
    testkit::makeDirs(path("other/"));
    at(0).adestination = path("other/");
    port().setOtherDestChecked(true);
    makeTree(path("src/"), {{"a.txt", "1"}});
    makeTree(path("dst/"), {{"gone.txt", "2"}});
    makeTree(path("other/"), {{"gone.txt", "3"}});
    s().settings.ExistFile = 2;
    s().settings.ShowDifference = false;

    SynchronizeCommand(s());

    EXPECT_EQ(tree("dst"), (Lines{"a.txt"}));
    EXPECT_EQ(tree("other"), (Lines{"gone.txt"}));
    EXPECT_EQ(tree("src"), (Lines{"a.txt"}));
}

// The same content and time on both sides leaves nothing to plan. The message takes the place of
// the totals, which are still written to the log as two lines.
TEST_F(Synchronize, NothingToDoWithShowDifferenceOnSaysNoDifferences) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "1", kOld}});
    makeTree(path("dst/"), {{"a.txt", "1", kOld}});

    SynchronizeCommand(s());

    EXPECT_EQ(messages(), (Lines{"no differences"}));
    EXPECT_EQ(totalsLog().size(), 2u);
}

TEST_F(Synchronize, NothingToDoWithShowDifferenceOffShowsZeroTotals) {
    entry("src", "dst");
    s().settings.ShowDifference = false;

    SynchronizeCommand(s());

    // The empty braces make a SyncTotals with its zero defaults. Without the review, the usual
    // totals appear instead of "no differences".
    EXPECT_EQ(messages(), (Lines{message({})}));
}

// Deletions alone are enough to bring up the review, though the copy sections of the table are
// empty. Deleted files add no bytes to the totals.
TEST_F(Synchronize, AnEntryWithOnlyDeletionsIsReviewedAndCounted) {
    entry("src", "dst");
    // The source keeps one file: a source with none is taken for an unmounted disk.
    makeTree(path("src/"), {{"same", "s", kOld}});
    makeTree(path("dst/"), {{"x", "1"}, {"y", "2"}, {"same", "s", kOld}});
    s().settings.ExistFile = 2;
    port().answerDifferences(pressOk);

    SynchronizeCommand(s());

    EXPECT_EQ(events("differences: ").size(), 1u);
    EXPECT_EQ(tree("dst"), Lines{"same"});
    SyncTotals expected;
    expected.deleted = 2;
    expected.toDelete = 2;
    EXPECT_EQ(messages(), (Lines{message(expected)}));
}

TEST_F(Synchronize, CancelSkipsTheCopiesAndDeletionsOfThatEntryOnly) {
    entry("one", "one_bk");
    entry("two", "two_bk");
    makeTree(path("one/"), {{"a", "1"}});
    makeTree(path("one_bk/"), {{"old", "1"}});
    makeTree(path("two/"), {{"b", "1"}});
    makeTree(path("two_bk/"), {{"old", "1"}});
    s().settings.ExistFile = 2;
    // One answer for each entry, in their order: the first entry is cancelled, the second
    // confirmed.
    port().answerDifferences(pressCancel);
    port().answerDifferences(pressOk);

    SynchronizeCommand(s());

    // Neither half of the cancelled plan is done: a is not copied and old is not deleted.
    EXPECT_EQ(tree("one_bk"), (Lines{"old"}));
    EXPECT_EQ(tree("two_bk"), (Lines{"b"}));
}

TEST_F(Synchronize, AMarkedDeletionIsLeftInPlace) {
    entry("src", "dst");
    makeTree(path("src/"), {{"same", "s", kOld}});
    makeTree(path("dst/"), {{"keep", "1"}, {"drop", "2"}, {"same", "s", kOld}});
    s().settings.ExistFile = 2;
    port().answerDifferences([](DifferencesTable& t) {
        // Rows: header, title, total, empty, title, total, empty, title, drop, keep.
        EXPECT_EQ(t.cell(9, DifferencesTable::kNameCol), "keep");
        // The mark turns the record's action into acDontTouch, which takes this file out of the
        // deletions while the unmarked drop is still deleted.
        t.toggleMark(9);
        return 1;
    });

    SynchronizeCommand(s());

    EXPECT_EQ(tree("dst"), (Lines{"keep", "same"}));
}

// The table is shown even with ShowDifference off, since showing it is the whole point of a
// compare. The two updated files are counted as found, while copied and bytes stay 0.
TEST_F(Synchronize, CompareShowsThePlansAndTouchesNothing) {
    mixedTrees();
    s().settings.ExistFile = 0;
    s().settings.ShowDifference = false;
    port().answerDifferences([](DifferencesTable& t) {
        EXPECT_EQ(t.c, t.b);  // ExistFile "Ask" plans nothing without questions
        return 1;
    });

    SyncCompareCommand(s());

    EXPECT_EQ(events("differences: "),
              (Lines{"differences: differences from " + path("src/") + " to " + path("dst/")}));
    EXPECT_EQ(events("question: "), Lines{});
    EXPECT_EQ(readFile(path("dst/changed.txt")), "old");
    EXPECT_EQ(readFile(path("src/older.txt")), "src");
    EXPECT_EQ(messages(), (Lines{message({0, "0", 0, 0, 0, 2, 0})}));
}

TEST_F(Synchronize, CompareWithDeletionsPlannedDeletesNothing) {
    mixedTrees();
    s().settings.ExistFile = 2;
    // One answer for each of the two compares below.
    port().answerDifferences(pressOk);
    port().answerDifferences(pressOk);

    SyncCompareCommand(s());
    EXPECT_TRUE(testkit::exists(path("dst/only/dest.txt")));
    // The destination listing still names the file: the next run plans it again.
    SyncCompareCommand(s());
    // The file to delete is counted again, with 0 deleted, so the first compare left the listing
    // as it was.
    EXPECT_EQ(messages().back(), message({0, "0", 0, 0, 0, 2, 1}));
}

TEST_F(Synchronize, DoesNothingWhileAnotherCommandRunsAndKeepsNewerFile) {
    mixedTrees();
    s().settings.NewerFile = 1;
    // Stands for another command still at work. The busy text "Wait..." comes from here, and the
    // command has to return before it asks, shows or logs anything.
    s().setBusy(true);

    SynchronizeCommand(s());

    EXPECT_EQ(port().events(), Lines{});
    EXPECT_EQ(port().busyText(), "Wait...");
    EXPECT_EQ(s().settings.NewerFile, 1);
    EXPECT_EQ(ts.log(), Lines{});
}

TEST_F(Synchronize, ClicksWhileItRunsChangeNeitherItsModeNorTheUsersNewerFile) {
    mixedTrees();
    s().settings.NewerFile = 0;
    s().settings.ExistFile = 2;
    port().answerDifferences([this](DifferencesTable&) {
        // The run's own policy is not the user's setting, which stays as it was.
        EXPECT_EQ(s().settings.NewerFile, 0);
        // Both calls come from inside the running compare, while the session is busy, and must
        // return at once. If the second one ran, changed.txt on the destination would get the new
        // text.
        SyncCompareCommand(s());
        SynchronizeCommand(s());
        EXPECT_EQ(s().settings.NewerFile, 0);
        return 1;
    });

    SyncCompareCommand(s());

    // The clicks while it ran neither made it copy nor delete.
    EXPECT_TRUE(testkit::exists(path("dst/only/dest.txt")));
    EXPECT_EQ(readFile(path("dst/changed.txt")), "old");
    EXPECT_EQ(readFile(path("src/older.txt")), "src");
    EXPECT_EQ(events("question: "), Lines{});
    EXPECT_EQ(s().settings.NewerFile, 0);
}

// The paths are checked before any work is done. The message counts entries from 1, so N1 is entry
// 0 of the set.
TEST_F(Synchronize, AMissingPathEndsTheCommandAndKeepsNewerFile) {
    ts.addEntry(path("src/"), "");
    s().settings.NewerFile = 0;

    SynchronizeCommand(s());

    EXPECT_EQ(messages(), (Lines{"destination path N1 should be filled"}));
    EXPECT_EQ(s().settings.NewerFile, 0);
}

// NewerFile 0 means ask. The synchronisation passes over it and the backup after it has to follow
// it again, so exactly one question comes from the two runs together.
TEST_F(Synchronize, TheUsersNewerFileIsBackForTheNextBackup) {
    mixedTrees();
    s().settings.NewerFile = 0;
    s().settings.ShowDifference = false;
    SynchronizeCommand(s());
    ASSERT_EQ(s().settings.NewerFile, 0);

    // older.txt is now the same on both sides; make the destination newer again.
    makeTree(path("dst/"), {{"older.txt", "newest", kNew + 100}});
    // The file was changed outside any command, so the destination is listed again for the backup
    // to see its new time.
    listDestinations();
    port().answerQuestion(3);  // Don't touch
    BackupCommand(s());
    EXPECT_EQ(events("question: ").size(), 1u);
}

// Synchronize runs with its own newer-file policy; the user's stays in memory and in the
// settings file while it runs (an Options dialog saved meanwhile writes the user's value)
// and after it, so the next Backup leaves a newer destination copy alone as the user asked.
TEST_F(Synchronize, LeavesTheUsersNewerFileInMemoryAndInTheSettingsFile) {
    mixedTrees();
    s().settings.NewerFile = 1;  // Don't touch
    // Puts the user's value in the file first, as the state that the later readings are compared
    // with.
    ASSERT_EQ(writeSettings(*s().settingsFile, s().settings, s().log), 0);
    const std::string ini = s().settingsFile->path();
    const std::string before = readFile(ini);
    // Makes sure that the file really holds the setting; without it, the comparisons with before
    // would show nothing about NewerFile.
    ASSERT_NE(before.find("NewerFile=1"), std::string::npos) << before;
    port().answerDifferences([&](DifferencesTable&) {
        EXPECT_EQ(s().settings.NewerFile, 1);
        // What Options writes on OK.
        EXPECT_EQ(writeSettings(*s().settingsFile, s().settings, s().log), 0);
        EXPECT_EQ(readFile(ini), before);
        return 1;
    });

    SynchronizeCommand(s());

    EXPECT_EQ(readFile(path("src/older.txt")), "dest copy") << "synchronized with its own policy";
    EXPECT_EQ(s().settings.NewerFile, 1);
    EXPECT_EQ(readFile(ini), before);

    makeTree(path("dst/"), {{"older.txt", "newest", kNew + 100}});
    listDestinations();
    s().settings.ShowDifference = false;
    BackupCommand(s());
    // With NewerFile 1 the backup leaves the newer copy alone without asking, so each side keeps
    // its own text.
    EXPECT_EQ(events("question: "), Lines{});
    EXPECT_EQ(readFile(path("src/older.txt")), "dest copy");
    EXPECT_EQ(readFile(path("dst/older.txt")), "newest");
    EXPECT_EQ(readFile(ini), before);
}

// A source folder that is gone must not be taken for an empty one: every file on the destination
// would then look as if it were found only there, and ExistFile 2 would delete it.
TEST_F(Synchronize, AnUnreadableSourcePlansNoDeletion) {
    entry("src", "dst");
    makeTree(path("dst/"), {{"precious.txt", "1"}});
    // Works because the source folder has no files in it.
    testkit::shell("rmdir '" + path("src") + "'");
    s().settings.ExistFile = 2;
    s().settings.ShowDifference = false;

    SynchronizeCommand(s());

    EXPECT_EQ(tree("dst"), (Lines{"precious.txt"}));
    // DeleteCount counts the planned deletions, so none was even planned.
    EXPECT_EQ(s().totals.DeleteCount, 0);
}

}  // namespace
}  // namespace dorvan

namespace dorvan {
namespace {

// Files copied back to the source keep their destination listing, so the run right after
// finds both sides in step and copies nothing.
TEST_F(Synchronize, ASecondRunAfterCopiesBothWaysPlansNothing) {
    mixedTrees();
    listDestinations();
    s().settings.ShowDifference = false;
    // The destination-only file goes to the source as well, so after the first run both sides hold
    // the same three files.
    s().settings.ExistFile = 3;
    SynchronizeCommand(s());
    SynchronizeCommand(s());
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(readFile(path("src/older.txt")), "dest copy");
    EXPECT_EQ(readFile(path("src/only/dest.txt")), "keep?");
    // Zero everywhere, found and updated included: nothing was planned, not merely nothing copied.
    EXPECT_EQ(messages()[1], message(SyncTotals{}));
}

}  // namespace
}  // namespace dorvan

namespace dorvan {
namespace {

// A file written while the differences window is open is not overwritten or deleted by the
// plan made before it: each target is looked at again and a changed one is a conflict.
TEST_F(Synchronize, ATargetChangedDuringTheReviewIsAConflictAndStaysAsItIs) {
    // Each case touches one target of the plan: a file to overwrite on the destination, one to
    // overwrite on the source and one to delete. The side that was written keeps the edit, and the
    // other side is left as it was.
    const struct {
        const char* name;
        const char* written;  // the file written during the review
        const char* source;   // what each side holds afterwards ("" absent)
        const char* dest;
    } cases[] = {
        {"a copy to the destination", "dst/changed.txt", "new text", "edited meanwhile"},
        {"a copy back to the source", "src/older.txt", "edited meanwhile", "dest copy"},
        {"a deletion", "dst/only/dest.txt", "", "edited meanwhile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyncRun run;
        run.mixedTrees();
        run.s().settings.ExistFile = 2;
        // Cuts the four characters of "src/" or "dst/": "dst/only/dest.txt" becomes
        // "only/dest.txt", which is then looked up on both sides.
        const std::string file = std::string(c.written).substr(4);
        run.port().answerDifferences([&](DifferencesTable&) {
            // The review runs after the plan is made and before it is carried out, which is the
            // moment this test needs. The text and the time both differ from what the plan saw.
            testkit::writeFile(run.path(c.written), "edited meanwhile", kNew + 500);
            return 1;
        });

        SynchronizeCommand(run.s());

        // One conflict only: the other planned files were not touched during the review and raise
        // none. The conflict is still enough for the run to count as failed.
        EXPECT_EQ(run.s().totals.ConflictCount, 1);
        EXPECT_TRUE(run.s().RunFailed());
        const std::string src = run.path("src/" + file), dst = run.path("dst/" + file);
        EXPECT_EQ(testkit::exists(src) ? readFile(src) : "", c.source);
        EXPECT_EQ(testkit::exists(dst) ? readFile(dst) : "", c.dest);
        EXPECT_EQ(run.ts.logWith("conflict: ").size(), 1u);
    }
}

}  // namespace
}  // namespace dorvan

namespace dorvan {
namespace {

// In the window a conflict is a row of the differences window and a line of the totals, not
// a message box of its own.
TEST_F(Synchronize, AConflictIsARowOfTheReviewAndALineOfTheTotals) {
    entry("src", "dst");
    makeTree(path("src/"), {{"f.txt", "base", kOld}});
    s().settings.ShowDifference = false;
    // The first run copies f.txt and gives both sides a common state. The edits that follow change
    // the file on each side since that state, which makes it a conflict and not a plain update,
    // although the destination's copy is the newer one.
    SynchronizeCommand(s());
    testkit::writeFile(path("src/f.txt"), "source edit", kNew);
    testkit::writeFile(path("dst/f.txt"), "destination edit", kNew + 100);
    s().settings.ShowDifference = true;
    std::vector<std::pair<std::string, int>> rows;
    // Collects the rows with a code, so the header, titles, totals and empty rows are left out.
    port().answerDifferences([&](DifferencesTable& table) {
        for (int row = 0; row < table.rowCount(); ++row)
            if (!table.cell(row, DifferencesTable::kCodeCol).empty())
                rows.emplace_back(table.cell(row, DifferencesTable::kNameCol), table.codeOf(row));
        return 1;
    });

    SynchronizeCommand(s());

    EXPECT_EQ(rows, (std::vector<std::pair<std::string, int>>{{"f.txt", acConflict}}));
    ASSERT_EQ(messages().size(), 2u);
    // The conflicts line stands right after the errors and does not raise their count.
    EXPECT_NE(messages()[1].find("\r   Errors:0\r   Conflicts:1\r"), std::string::npos)
        << messages()[1];
    // The first run copied the 4 bytes of "base" and its line says nothing of conflicts; the
    // second copied nothing and adds the count at the end.
    EXPECT_EQ(ts.logWith("SyncTotal: "), (Lines{"SyncTotal: Copied 1  bytes 4   Errors 0",
                                                "SyncTotal: Copied 0  bytes 0   Errors 0   "
                                                "Conflicts 1"}));
    // Neither edit is lost: both sides keep their own text.
    EXPECT_EQ(readFile(path("src/f.txt")), "source edit");
    EXPECT_EQ(readFile(path("dst/f.txt")), "destination edit");
}

}  // namespace
}  // namespace dorvan
