/*
 * Drives the New, Open, Save, Save as and close commands on a session whose window is a scripted
 * port. A test queues the answers to dialogs first, runs the command, and then looks at the
 * session, the port's recorded events, the log or the file on disk. The commands share the
 * session's file name and its flags: Untitled decides whether Save asks for a name, and Modified
 * whether New and close ask about saving. A busy session blocks New, Open and close.
 */
#include "setfile/file_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setfile/set_file.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;

// The exact text that the set made in SetUp gives when saved: a section with three paths, then a
// line for the listed file with its time 1, size 2 and attributes 32. If SetUp changes, this has
// to follow.
const std::string kSavedSet =
    "[List0]\r\n*source=/data/a/\r\n*destination=/backup/a/\r\n*adestination=\r\n"
    "x.txt | 1 | 2 | 32\r\n";

// A session as it is after start: the default name and title, one entry with a listing.
class FileCommands : public ::testing::Test {
  protected:
    // The count of 5 is there for New to reset to 0. destListed must be set, as a save leaves the
    // listing out without it. The log is cleared last, so that a test sees only the lines of its
    // own command.
    void SetUp() override {
        s.SetFileName = defaultSetFileName(s);
        ts.addEntry("/data/a/", "/backup/a/");
        auto& entry = s.BackupSet[0];
        entry.destList = std::make_unique<Listing>();
        auto r = std::make_unique<tfileinfo>();
        r->time = 1;
        r->size = 2;
        r->attr = 32;
        entry.destList->AddObject("x.txt", std::move(r));
        entry.destListed = true;
        s.totals.CopiedCount = 5;
        ts.clearLog();
    }
    // The session saved under a chosen name, so that Save needs no dialog.
    void titled(const std::string& name) {
        // The name may contain folders that do not exist; the tests of failing saves rely on that.
        s.SetFileName = ts.dir / name;
        s.Untitled = false;
    }
    // Looks through the recorded events, because the current title would not show that the same
    // text was set again. rfind with position 0 matches only at the start of an event.
    bool titleWasSet() const {
        for (const auto& e : ts.port.events())
            if (e.rfind("title: ", 0) == 0) return true;
        return false;
    }

    TestSession ts;
    // Refers into ts and must be declared after it, because members are initialised in order of
    // declaration.
    Session& s = ts.session;
};

TEST_F(FileCommands, TitleIsTheFileNamePartAndTheProgramName) {
    EXPECT_EQ(windowTitleFor("/home/ann/sets/letters.dvk"), "letters.dvk - Dorvane (DORVAN)");
    EXPECT_EQ(windowTitleFor("noname1.dvk"), "noname1.dvk - Dorvane (DORVAN)");
    EXPECT_EQ(defaultSetFileName(s), ts.dir / "noname1.dvk");
}

TEST_F(FileCommands, SaveRightAfterStartAsksForANameThenSavesWithoutAsking) {
    s.Modified = true;
    const std::string path = ts.dir / "mine.dvk";
    ts.port.answerSaveFile(path);
    EXPECT_TRUE(Save1Click(s));

    ASSERT_EQ(ts.port.fileDialogs().size(), 1u);
    const FileDialogSetup& dialog = ts.port.fileDialogs()[0];
    EXPECT_EQ(dialog.title, "Save  Dorvane file");
    EXPECT_EQ(dialog.defaultExt, "dvk");
    EXPECT_EQ(dialog.filter, "DVK files (*.dvk)|*.dvk|All files (*.*)|*.*");
    EXPECT_EQ(dialog.initialName, ts.dir / "noname1.dvk");
    EXPECT_EQ(dialog.startFolder, "") << "an untitled set's dialogs start in the home folder";
    EXPECT_TRUE(dialog.confirmOverwrite);

    EXPECT_EQ(testkit::readFile(path), kSavedSet);
    EXPECT_EQ(s.SetFileName, path);
    EXPECT_FALSE(s.Untitled);
    EXPECT_FALSE(s.Modified);
    EXPECT_EQ(ts.port.title(), "mine.dvk - Dorvane (DORVAN)");
    EXPECT_EQ(ts.log(),
              (std::vector<std::string>{"Save DVK file " + path, "DVK file " + path + " saved"}));

    // Without a listing the same entry saves as its section alone, which is kSavedSet up to
    // "x.txt".
    s.BackupSet[0].destListed = false;
    s.Modified = true;
    EXPECT_TRUE(Save1Click(s));  // no second dialog
    EXPECT_EQ(ts.port.fileDialogs().size(), 1u);
    EXPECT_EQ(testkit::readFile(path), kSavedSet.substr(0, kSavedSet.find("x.txt")));
    EXPECT_FALSE(s.Modified);
}

TEST_F(FileCommands, CancelledSaveAsChangesNothing) {
    s.Modified = true;
    // An empty optional is the cancelled dialog; the name, both flags and the title must then
    // stay.
    ts.port.answerSaveFile(std::nullopt);
    EXPECT_FALSE(SaveAs1Click(s));
    EXPECT_EQ(s.SetFileName, ts.dir / "noname1.dvk");
    EXPECT_TRUE(s.Untitled);
    EXPECT_TRUE(s.Modified);
    EXPECT_FALSE(titleWasSet());
    EXPECT_FALSE(testkit::exists(ts.dir / "noname1.dvk"));
    EXPECT_TRUE(ts.log().empty());
}

// Save goes ahead without a dialog, and the missing folder makes the write fail. The same message
// goes to the user and to the log, the failure is counted once, and Modified stays so that the
// changes can still be saved.
TEST_F(FileCommands, FailedSaveNamesTheFileAndKeepsModified) {
    titled("no/such/folder/set.dvk");
    s.Modified = true;
    EXPECT_FALSE(Save1Click(s));
    const std::string path = s.SetFileName;
    const std::string message = "Error save " + path + ": No such file or directory";
    EXPECT_EQ(ts.port.messages(), std::vector<std::string>{message});
    EXPECT_TRUE(s.Modified);
    EXPECT_EQ(ts.log(), (std::vector<std::string>{"Save DVK file " + path, message}));
    EXPECT_EQ(s.OtherFailures, 1);
}

// ShowErrors does not silence this message: a save that fails unseen would leave the user
// believing that the set is on disk.
TEST_F(FileCommands, FailedSaveIsShownEvenWithoutShowErrors) {
    titled("no/such/folder/set.dvk");
    s.settings.ShowErrors = false;
    EXPECT_FALSE(Save1Click(s));
    EXPECT_EQ(ts.port.messages().size(), 1u);
}

TEST_F(FileCommands, NewWithoutChangesAsksNothingAndStartsAnEmptySet) {
    titled("old.dvk");
    // Set here because New must leave this mark alone while it clears the set and the totals.
    ts.port.setOtherDestChecked(true);
    const int refreshes = ts.port.refreshCount();
    New1Click(s);
    EXPECT_TRUE(s.BackupSet.empty());
    EXPECT_EQ(s.totals.CopiedCount, 0);
    EXPECT_GT(ts.port.refreshCount(), refreshes);
    EXPECT_TRUE(s.Untitled);
    EXPECT_EQ(s.SetFileName, ts.dir / "noname1.dvk");
    EXPECT_EQ(ts.port.title(), "noname1.dvk - Dorvane (DORVAN)");
    EXPECT_FALSE(s.Modified);
    EXPECT_EQ(ts.port.busyText(), "Ready");
    EXPECT_TRUE(ts.port.otherDestChecked());
    EXPECT_EQ(ts.log(), std::vector<std::string>{"new file created"});
}

TEST_F(FileCommands, NewWithChangesCancelKeepsEverything) {
    titled("old.dvk");
    s.Modified = true;
    ts.port.answerConfirm(Answer::Cancel);
    New1Click(s);
    // The question is the first thing that happens, before anything is cleared.
    EXPECT_EQ(ts.port.events().front(), "confirm: Save changes in Dorvane file?");
    EXPECT_EQ(ts.port.confirmButtons(), std::vector<Buttons>{Buttons::YesNoCancel});
    EXPECT_EQ(s.BackupSet.Count(), 1);
    EXPECT_TRUE(s.Modified);
    EXPECT_EQ(s.SetFileName, ts.dir / "old.dvk");
    EXPECT_EQ(s.totals.CopiedCount, 5);
    EXPECT_FALSE(titleWasSet());
}

TEST_F(FileCommands, NewWithChangesNoDiscardsThem) {
    titled("old.dvk");
    s.Modified = true;
    ts.port.answerConfirm(Answer::No);
    New1Click(s);
    EXPECT_TRUE(s.BackupSet.empty());
    EXPECT_FALSE(testkit::exists(ts.dir / "old.dvk"));
    EXPECT_FALSE(s.Modified);
    EXPECT_TRUE(s.Untitled);
}

// The file must hold the whole set, which shows that the save is done before the set is emptied.
TEST_F(FileCommands, NewWithChangesYesSavesThenDiscards) {
    titled("old.dvk");
    s.Modified = true;
    ts.port.answerConfirm(Answer::Yes);
    New1Click(s);
    EXPECT_EQ(testkit::readFile(ts.dir / "old.dvk"), kSavedSet);
    EXPECT_TRUE(s.BackupSet.empty());
    EXPECT_EQ(s.SetFileName, ts.dir / "noname1.dvk");
    EXPECT_FALSE(s.Modified);
}

// The name given here serves the saved file only; the new set is untitled again and gets the
// default name.
TEST_F(FileCommands, NewWithChangesYesWhenUntitledAsksForAName) {
    s.Modified = true;
    ts.port.answerConfirm(Answer::Yes);
    ts.port.answerSaveFile(ts.dir / "named.dvk");
    New1Click(s);
    EXPECT_EQ(testkit::readFile(ts.dir / "named.dvk"), kSavedSet);
    EXPECT_TRUE(s.BackupSet.empty());
    EXPECT_TRUE(s.Untitled);
    EXPECT_EQ(ts.port.title(), "noname1.dvk - Dorvane (DORVAN)");
}

// Cancelling the name dialog is not a failed save: New goes on and drops the changes, whereas a
// write that fails stops it, as the next test shows.
TEST_F(FileCommands, NewGoesOnWhenTheNameDialogIsCancelled) {
    s.Modified = true;
    ts.port.answerConfirm(Answer::Yes);
    ts.port.answerSaveFile(std::nullopt);
    New1Click(s);
    EXPECT_TRUE(s.BackupSet.empty());
    EXPECT_FALSE(s.Modified);
}

TEST_F(FileCommands, NewStopsWhenTheSaveFails) {
    titled("no/such/folder/set.dvk");
    s.Modified = true;
    ts.port.answerConfirm(Answer::Yes);
    New1Click(s);
    EXPECT_EQ(ts.port.messages().size(), 1u);
    EXPECT_EQ(s.BackupSet.Count(), 1);
    EXPECT_TRUE(s.Modified);
    EXPECT_FALSE(s.Untitled);
}

// Both commands return before they ask, log or clear anything. Batch mode does not lift the block,
// and the marker stays at "Wait..." since it belongs to the command that is running.
TEST_F(FileCommands, NewAndOpenWhileBusyDoNothing) {
    s.Modified = true;
    s.setBusy(true);
    New1Click(s);
    EXPECT_FALSE(Open1Click(s));
    s.BatchMode = true;
    EXPECT_FALSE(Open1Click(s));
    EXPECT_EQ(s.BackupSet.Count(), 1);
    EXPECT_TRUE(ts.port.events().empty());
    EXPECT_EQ(ts.port.busyText(), "Wait...");
    EXPECT_TRUE(ts.log().empty());
}

TEST_F(FileCommands, TheDialogsOfANamedSetStartInItsFolder) {
    testkit::makeDirs(ts.dir / "sets");
    s.SetFileName = ts.dir / "sets/mine.dvk";
    s.Untitled = false;
    ts.port.answerOpenFile(std::nullopt);
    Open1Click(s);
    ts.port.answerSaveFile(std::nullopt);
    SaveAs1Click(s);
    ASSERT_EQ(ts.port.fileDialogs().size(), 2u);
    for (const FileDialogSetup& dialog : ts.port.fileDialogs())
        EXPECT_EQ(dialog.startFolder, ts.dir / "sets/") << dialog.title;
    EXPECT_EQ(ts.port.fileDialogs()[1].initialName, ts.dir / "sets/mine.dvk");
}

TEST_F(FileCommands, OpenReadsTheChosenFile) {
    const std::string path = ts.dir / "letters.dvk";
    testkit::writeFile(path, kSavedSet +
                                 "[List1]\r\n*source=/data/b/\r\n*destination=/backup/b/\r\n"
                                 "*adestination=/other/\r\n");
    s.BackupSet.Clear();
    s.Modified = true;
    // A selected row would point into the old list, so opening a set has to reset it to -1.
    ts.port.setSelectedRow(kSourceList, 0);
    ts.port.answerOpenFile(path);
    EXPECT_TRUE(Open1Click(s));

    ASSERT_EQ(ts.port.fileDialogs().size(), 1u);
    const FileDialogSetup& dialog = ts.port.fileDialogs()[0];
    EXPECT_EQ(dialog.title, "Open Dorvane file");
    EXPECT_EQ(dialog.defaultExt, "dvk");
    EXPECT_EQ(dialog.filter, "DVK files (*.dvk)|*.dvk|All files (*.*)|*.*");
    EXPECT_EQ(dialog.initialName, "");
    EXPECT_EQ(dialog.startFolder, "");

    ASSERT_EQ(s.BackupSet.Count(), 2);
    EXPECT_EQ(s.BackupSet[1].adestination, "/other/");
    EXPECT_EQ(s.SetFileName, path);
    EXPECT_FALSE(s.Untitled);
    EXPECT_FALSE(s.Modified);
    EXPECT_EQ(ts.port.title(), "letters.dvk - Dorvane (DORVAN)");
    EXPECT_GE(ts.port.refreshCount(), 2);  // cleared, then filled
    EXPECT_EQ(ts.port.selectedRow(kSourceList), -1);
    EXPECT_EQ(ts.port.busyText(), "Ready");
    const std::vector<std::string> log = ts.log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "open file");
    EXPECT_EQ(log[1], "read from " + path);
    EXPECT_EQ(log.back(), "open file end");
}

// The marker is back to "Ready" once the command returns, so this port notes it at the moment the
// dialog opens. It needs a session of its own, because the fixture's session is bound to another
// port.
TEST_F(FileCommands, OpenShowsTheBusyMarkerWhileItsDialogIsOpen) {
    struct Port : ScriptedPort {
        std::optional<std::string> openFileDialog(const FileDialogSetup& dialog) override {
            busyDuringDialog = busyText();
            return ScriptedPort::openFileDialog(dialog);
        }
        std::string busyDuringDialog;
    } port;
    Session session(port);
    port.answerOpenFile(std::nullopt);
    EXPECT_FALSE(Open1Click(session));
    EXPECT_EQ(port.busyDuringDialog, "Wait...");
    EXPECT_EQ(port.busyText(), "Ready");
    // Shows that the queued answer was used, and so that the dialog did open.
    EXPECT_EQ(port.unusedReplies(), 0u);
}

TEST_F(FileCommands, CancelledOpenChangesNothing) {
    s.Modified = true;
    ts.port.answerOpenFile(std::nullopt);
    EXPECT_FALSE(Open1Click(s));
    EXPECT_EQ(s.BackupSet.Count(), 1);
    EXPECT_TRUE(s.Modified);
    EXPECT_EQ(ts.port.busyText(), "Ready");
    EXPECT_EQ(ts.log(), std::vector<std::string>{"open file"});
}

// The old set is gone even though the file cannot be read. The name, the title and both flags
// change only when an open succeeds.
TEST_F(FileCommands, OpenOfAnUnreadableFileEmptiesTheSetAndKeepsTheTitle) {
    titled("old.dvk");
    s.Modified = true;
    ts.port.setTitle(windowTitleFor(s.SetFileName));
    // Setting the title above is an event itself and would make titleWasSet true.
    ts.port.clearEvents();
    const std::string path = ts.dir / "missing.dvk";
    ts.port.answerOpenFile(path);
    EXPECT_FALSE(Open1Click(s));
    EXPECT_TRUE(s.BackupSet.empty());
    EXPECT_GE(ts.port.refreshCount(), 1);
    EXPECT_EQ(s.SetFileName, ts.dir / "old.dvk");
    EXPECT_FALSE(s.Untitled);
    EXPECT_TRUE(s.Modified);
    EXPECT_FALSE(titleWasSet());
    EXPECT_EQ(ts.port.busyText(), "Ready");
    EXPECT_EQ(ts.log(),
              (std::vector<std::string>{"open file", "read from " + path,
                                        "error open .dvk file " + path, "open file end"}));
}

// In batch mode SetFileName is the input of the command, not only its result. The fixture's entry
// is cleared first, so the one counted below comes from the file.
TEST_F(FileCommands, OpenInBatchModeReadsSetFileNameWithoutADialog) {
    const std::string path = ts.dir / "batch.dvk";
    testkit::writeFile(path, kSavedSet);
    s.BackupSet.Clear();
    s.BatchMode = true;
    s.SetFileName = path;
    EXPECT_TRUE(Open1Click(s));
    EXPECT_TRUE(ts.port.fileDialogs().empty());
    ASSERT_EQ(s.BackupSet.Count(), 1);
    EXPECT_TRUE(s.BackupSet[0].destListed);
    EXPECT_FALSE(s.Untitled);
    EXPECT_EQ(ts.port.busyText(), "Ready");
}

TEST_F(FileCommands, OpenSetFileReadsTheNamedFileWithoutADialog) {
    const std::string path = ts.dir / "named.dvk";
    testkit::writeFile(path, kSavedSet);
    s.Modified = true;
    EXPECT_TRUE(OpenSetFile(s, path));
    EXPECT_TRUE(ts.port.fileDialogs().empty());
    // One entry, not two: the fixture's entry is replaced, not added to.
    ASSERT_EQ(s.BackupSet.Count(), 1);
    EXPECT_EQ(s.SetFileName, path);
    EXPECT_FALSE(s.Untitled);
    EXPECT_FALSE(s.Modified);
    EXPECT_EQ(ts.port.title(), "named.dvk - Dorvane (DORVAN)");
    EXPECT_EQ(ts.port.busyText(), "Ready");

    // One that cannot be read leaves an empty set under the name the window had.
    EXPECT_FALSE(OpenSetFile(s, ts.dir / "missing.dvk"));
    EXPECT_TRUE(s.BackupSet.empty());
    EXPECT_EQ(s.SetFileName, path);
}

// Saving, opening and saving again must give the same bytes, so a field that is written but not
// read back shows up. The second entry adds what the first lacks: a third path and the single
// mark.
TEST_F(FileCommands, SavedSetOpensAsItWasSaved) {
    s.BackupSet[0].single = false;
    ts.addEntry("/data/plan.txt", "/backup/plans/", "/copies/", true);
    ts.port.answerSaveFile(ts.dir / "both.dvk");
    ASSERT_TRUE(SaveAs1Click(s));
    const std::string saved = testkit::readFile(ts.dir / "both.dvk");
    ts.port.answerOpenFile(ts.dir / "both.dvk");
    ASSERT_TRUE(Open1Click(s));
    ASSERT_EQ(s.BackupSet.Count(), 2);
    EXPECT_EQ(s.BackupSet[1].source, "/data/plan.txt");
    EXPECT_TRUE(s.BackupSet[1].single);
    ASSERT_TRUE(Save1Click(s));
    EXPECT_EQ(testkit::readFile(ts.dir / "both.dvk"), saved);
}

TEST_F(FileCommands, CloseWithoutChangesAsksNothing) {
    EXPECT_TRUE(FormCloseQuery(s));
}

// The three answers run on one session, so each row sets the name and the flag again and removes
// the file. Events and buttons pile up over the rows, which is why the last one is looked at.
// Answering No closes but leaves Modified set; only the save clears it.
TEST_F(FileCommands, CloseWithChangesAsks) {
    struct Row {
        Answer answer;
        bool closes;
        bool writes;
    };
    for (const Row& row : {Row{Answer::Cancel, false, false}, Row{Answer::No, true, false},
                           Row{Answer::Yes, true, true}}) {
        titled("set.dvk");
        std::remove((ts.dir / "set.dvk").c_str());
        s.Modified = true;
        ts.port.answerConfirm(row.answer);
        EXPECT_EQ(FormCloseQuery(s), row.closes);
        EXPECT_EQ(ts.port.events().back(), "confirm: Save changes in Dorvane file?");
        EXPECT_EQ(ts.port.confirmButtons().back(), Buttons::YesNoCancel);
        EXPECT_EQ(testkit::exists(ts.dir / "set.dvk"), row.writes);
        EXPECT_EQ(s.Modified, !row.writes);
    }
}

// As with New, a cancelled name dialog lets the command go on: the window closes and the changes
// are not kept.
TEST_F(FileCommands, CloseClosesWhenTheNameDialogIsCancelled) {
    s.Modified = true;
    ts.port.answerConfirm(Answer::Yes);
    ts.port.answerSaveFile(std::nullopt);
    EXPECT_TRUE(FormCloseQuery(s));
}

TEST_F(FileCommands, CloseStaysOpenWhenTheSaveFails) {
    titled("no/such/folder/set.dvk");
    s.Modified = true;
    ts.port.answerConfirm(Answer::Yes);
    EXPECT_FALSE(FormCloseQuery(s));
    EXPECT_EQ(ts.port.messages().size(), 1u);
    EXPECT_TRUE(s.Modified);
}

// The user gets one message, and no answer to the save question is queued although Modified is
// set.
TEST_F(FileCommands, CloseIsRefusedWhileACommandRuns) {
    s.Modified = true;
    s.setBusy(true);
    EXPECT_FALSE(FormCloseQuery(s));
    EXPECT_EQ(ts.port.messages().size(), 1u);
    EXPECT_EQ(s.BackupSet.Count(), 1);
}

}  // namespace
}  // namespace dorvan
