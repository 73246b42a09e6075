#include "commands/backup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/differences_table.h"
#include "run_fixture.h"

namespace dorvan {
namespace {

using testkit::kNew;
using testkit::kOld;
using testkit::makeTree;
using testkit::pressCancel;
using testkit::pressOk;
using Lines = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so queued replies, listings and settings do not
// carry over from one test to the next.
class Backup : public ::testing::Test, protected testkit::RunFixture {
  protected:
    Session& s() { return ts.session; }
    ScriptedPort& port() { return ts.port; }
};

// Builds the exact text of the totals box, with "\r" as the line break. The byte count is a string
// because the box shows it as text. Found and updated count what was planned and can exceed
// copied, as when a review is cancelled or a copy fails.
std::string backupTotals(int copied, const std::string& bytes, int errors, int found, int updated) {
    return "Total:\r   Copied:" + std::to_string(copied) + "  bytes " + bytes +
           "\r   Errors:" + std::to_string(errors) +
           "\r\rFound:\r   new files:" + std::to_string(found) +
           "\r   updated files:" + std::to_string(updated);
}

TEST_F(Backup, CopiesNewFilesAfterTheReviewAndReportsTheTotals) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "1234"}, {"sub/b.txt", "5678"}});
    port().answerConfirm(Answer::Yes);
    port().answerDifferences(pressOk);

    BackupCommand(s());

    EXPECT_EQ(tree("dst"), (Lines{"a.txt", "sub/b.txt"}));
    EXPECT_EQ(events("confirm: "),
              (Lines{"confirm: Destination path changed. Check files on destination?\r(" +
                     path("dst/") + ")"}));
    EXPECT_EQ(events("differences: "), (Lines{"differences: Apply differences from " +
                                              path("src/") + " to " + path("dst/")}));
    EXPECT_EQ(messages(), (Lines{backupTotals(2, "8", 0, 2, 0)}));
    EXPECT_EQ(totalsLog(), (Lines{"Total: Copied 2 bytes 8   Errors 0",
                                  "        found new files 2   update files 0"}));
    EXPECT_EQ(port().busyText(), "Ready");
    EXPECT_TRUE(at(0).destListed);
    EXPECT_EQ(at(0).destList->Count(), 2);
    EXPECT_TRUE(s().Modified);
    for (MainList list : {kSourceList, kDestList, kOtherDestList})
        EXPECT_EQ(port().selectedRow(list), 0);
}

// Over several entries the question of a changed destination comes once when answered for
// all: Yes to all checks every destination, No to all none.
TEST_F(Backup, OneAnswerToAllForTheSameQuestionOverSeveralEntries) {
    for (const Answer toAll : {Answer::All, Answer::NoToAll}) {
        SCOPED_TRACE(static_cast<int>(toAll));
        ts.session.BackupSet.Clear();
        for (const char* name : {"a", "b", "c"}) {
            entry(std::string(name), std::string("d") + name);
            makeTree(path(std::string(name) + "/"), {{"f.txt", "1"}});
        }
        s().settings.ShowDifference = false;
        port().clearEvents();
        port().answerConfirm(toAll);
        BackupCommand(s());
        EXPECT_EQ(events("confirm: ").size(), 1u);
        EXPECT_EQ(port().confirmButtons().back(), Buttons::YesNoCancelToAll);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(at(i).destListed, toAll == Answer::All) << i;
    }
}

TEST_F(Backup, NothingToCopyWithShowDifferenceOnSaysSoAndShowsNoTotals) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "1", kOld}});
    makeTree(path("dst/"), {{"a.txt", "1", kOld}});
    listDestinations();

    BackupCommand(s());

    EXPECT_EQ(messages(), (Lines{"no differences"}));
    EXPECT_EQ(totalsLog(), (Lines{"Total: Copied 0 bytes 0   Errors 0",
                                  "        found new files 0   update files 0"}));
    // A copy run took place, with nothing to copy: the set counts as changed all the same.
    EXPECT_TRUE(s().Modified);
}

TEST_F(Backup, NothingToCopyWithShowDifferenceOffShowsZeroTotals) {
    entry("src", "dst");
    listDestinations();
    s().settings.ShowDifference = false;

    BackupCommand(s());

    EXPECT_EQ(messages(), (Lines{backupTotals(0, "0", 0, 0, 0)}));
}

TEST_F(Backup, CancelInOneReviewSkipsOnlyThatEntry) {
    entry("one", "one_bk");
    entry("two", "two_bk");
    makeTree(path("one/"), {{"x.txt", "abc"}});
    makeTree(path("two/"), {{"y.txt", "de"}});
    listDestinations();
    port().answerDifferences(pressCancel);
    port().answerDifferences(pressOk);

    BackupCommand(s());

    EXPECT_EQ(tree("one_bk"), Lines{});
    EXPECT_EQ(tree("two_bk"), (Lines{"y.txt"}));
    EXPECT_EQ(messages(), (Lines{backupTotals(1, "2", 0, 2, 0)}));
}

TEST_F(Backup, AFileMarkedDontTouchIsNotCopied) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "1"}, {"b.txt", "2"}});
    listDestinations();
    port().answerDifferences([](DifferencesTable& t) {
        t.toggleMark(2);  // a.txt
        return 1;
    });

    BackupCommand(s());

    EXPECT_EQ(tree("dst"), (Lines{"b.txt"}));
    EXPECT_EQ(ts.logWith("remove from copy list "), (Lines{"remove from copy list a.txt"}));
}

TEST_F(Backup, CompareShowsEveryPlanWithoutApplyAndCopiesNothing) {
    entry("src", "dst");
    makeTree(path("src/"), {{"new.txt", "1", kNew}, {"old.txt", "22", kNew}});
    makeTree(path("dst/"), {{"old.txt", "2", kOld}});
    listDestinations();
    s().settings.ShowDifference = false;
    port().answerDifferences(pressOk);

    CompareCommand(s());

    EXPECT_EQ(events("differences: "),
              (Lines{"differences: differences from " + path("src/") + " to " + path("dst/")}));
    EXPECT_EQ(tree("dst"), (Lines{"old.txt"}));
    EXPECT_EQ(testkit::readFile(path("dst/old.txt")), "2");
    EXPECT_EQ(messages(), (Lines{backupTotals(0, "0", 0, 1, 1)}));
    EXPECT_FALSE(s().Modified);
}

TEST_F(Backup, ACompareClickedWhileACompareRunsLeavesItComparing) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "1"}});
    listDestinations();
    port().answerDifferences([this](DifferencesTable&) {
        CompareCommand(s());  // refused: the busy marker reads "Wait..."
        BackupCommand(s());
        return 1;
    });

    CompareCommand(s());

    EXPECT_EQ(tree("dst"), Lines{});
    EXPECT_EQ(port().busyText(), "Ready");
}

TEST_F(Backup, NewerDestinationCopyIsAskedAboutInBackupButNotInCompare) {
    entry("src", "dst");
    makeTree(path("src/"), {{"f.txt", "source", kOld}});
    makeTree(path("dst/"), {{"f.txt", "dest", kNew}});
    listDestinations();
    s().settings.NewerFile = 0;
    s().settings.ShowDifference = false;

    CompareCommand(s());
    EXPECT_EQ(events("question: "), Lines{});
    EXPECT_EQ(messages().back(), backupTotals(0, "0", 0, 0, 0));

    port().answerQuestion(4);  // Overwrite
    BackupCommand(s());
    EXPECT_EQ(events("question: ").size(), 1u);
    EXPECT_EQ(testkit::readFile(path("dst/f.txt")), "source");
}

TEST_F(Backup, DoesNothingWhileAnotherCommandRuns) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "1"}});
    s().setBusy(true);

    BackupCommand(s());

    EXPECT_EQ(port().events(), Lines{});
    EXPECT_EQ(port().busyText(), "Wait...");
    EXPECT_EQ(tree("dst"), Lines{});
    EXPECT_EQ(ts.log(), Lines{});
}

// Entries are checked in order and the first gap ends the check, so one message appears. Numbers
// count from 1: the gap at index 1 is reported as N2. Within an entry the source is checked before
// the destination, as the case with both empty shows.
TEST_F(Backup, AMissingPathIsNamedAndNothingRuns) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string message;
    } cases[] = {
        {{{"/s/", "/d/"}, {"/s2/", ""}}, "destination path N2 should be filled"},
        {{{"", "/d/"}}, "source path N1 should be filled"},
        {{{"", ""}}, "source path N1 should be filled"},
        {{{"/s/", "/d/"}, {"/s2/", ""}, {"", "/d3/"}}, "destination path N2 should be filled"},
    };
    for (const Case& c : cases) {
        testkit::TestSession session;
        for (const auto& [src, dst] : c.entries) session.addEntry(src, dst);
        // The view shows a marker that a command would put back to "Ready".
        session.port.showBusy(true);
        BackupCommand(session.session);
        EXPECT_EQ(session.port.events(), (Lines{"message: " + c.message}));
        // The marker is unchanged, so the command returned before it reached the step that sets it
        // back.
        EXPECT_EQ(session.port.busyText(), kBusy);
        EXPECT_EQ(session.log(), Lines{});
    }
}

TEST_F(Backup, AnEmptySetDoesNothing) {
    BackupCommand(s());
    EXPECT_EQ(port().events(), Lines{});
    EXPECT_EQ(ts.log(), Lines{});
}

TEST_F(Backup, CancelAtTheDestinationCheckEndsWithoutScanOrTotals) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "1"}});
    s().totals.CopiedCount = 7;
    port().answerConfirm(Answer::Cancel);

    BackupCommand(s());

    EXPECT_EQ(messages(), Lines{});
    EXPECT_EQ(totalsLog(), Lines{});
    EXPECT_EQ(ts.logWith("search "), Lines{});
    EXPECT_EQ(tree("dst"), Lines{});
    EXPECT_EQ(s().totals.CopiedCount, 0);
    EXPECT_EQ(port().busyText(), "Ready");
    EXPECT_FALSE(at(0).destListed);
}

TEST_F(Backup, NoAtTheDestinationCheckComparesAgainstTheStoredListing) {
    entry("src", "dst");
    makeTree(path("src/"), {{"kept.txt", "1", kOld}});
    // The stored listing says kept.txt is on the destination, though the folder is empty.
    at(0).destList = Search(s(), path("src/"), false).list;
    makeTree(path("src/"), {{"new.txt", "22", kOld}});
    port().answerConfirm(Answer::No);
    port().answerDifferences(pressOk);

    BackupCommand(s());

    EXPECT_EQ(tree("dst"), (Lines{"new.txt"}));
    EXPECT_FALSE(at(0).destListed);
    EXPECT_EQ(messages(), (Lines{backupTotals(1, "2", 0, 1, 0)}));
}

TEST_F(Backup, NoAtTheDestinationCheckWithoutAListingTakesTheDestinationAsEmpty) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "1"}});
    makeTree(path("dst/"), {{"a.txt", "1"}});
    port().answerConfirm(Answer::No);
    port().answerDifferences(pressOk);

    BackupCommand(s());

    EXPECT_EQ(messages(), (Lines{backupTotals(1, "1", 0, 1, 0)}));
}

TEST_F(Backup, BatchModeRescansWithoutAskingAndShowsNoBoxes) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "1"}});
    s().BatchMode = true;
    s().settings.ShowDifference = false;

    BackupCommand(s());

    EXPECT_EQ(tree("dst"), (Lines{"a.txt"}));
    EXPECT_EQ(events("confirm: "), Lines{});
    EXPECT_EQ(messages(), Lines{});
    EXPECT_EQ(totalsLog(), (Lines{"Total: Copied 1 bytes 1   Errors 0",
                                  "        found new files 1   update files 0"}));
}

TEST_F(Backup, ASecondRunPlansNothingAndDoesNotScanTheDestination) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "1"}, {"d/b.txt", "2"}});
    s().BatchMode = true;
    s().settings.ShowDifference = false;
    BackupCommand(s());
    ts.clearLog();

    BackupCommand(s());

    EXPECT_EQ(ts.logWith("search "), (Lines{"search " + path("src/"), "search done."}));
    EXPECT_EQ(totalsLog(), (Lines{"Total: Copied 0 bytes 0   Errors 0",
                                  "        found new files 0   update files 0"}));
}

TEST_F(Backup, FailedCopiesAreCountedInTheTotals) {
    entry("src", "dst");
    makeTree(path("src/"), {{"a.txt", "1"}});
    listDestinations();
    testkit::shell("rm -rf '" + path("dst") + "' && touch '" + path("dst") + "'");
    s().settings.ShowDifference = false;
    s().settings.ShowErrors = false;

    BackupCommand(s());

    EXPECT_EQ(messages(), (Lines{backupTotals(0, "0", 1, 1, 0)}));
    EXPECT_EQ(s().totals.ErrorCount, 1);
}

}  // namespace
}  // namespace dorvan
