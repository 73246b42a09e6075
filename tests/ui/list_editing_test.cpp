/*
 * Drives the commands that edit the backup set through the three main lists, using a scripted port
 * in place of dialogs. A test queues the port's replies, selects a row where the command needs
 * one, calls the command, then checks the set, the selection, the messages and the recorded
 * events. The session, port and temporary folder are shared through the fixture and are new for
 * each test. Replies must be queued before the command that consumes them, and an empty reply
 * stands for Cancel.
 */
#include "ui/list_editing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testkit/test_session.h"
#include "ui/row_look.h"

namespace dorvan {
namespace {

using testkit::TestSession;

// Holds one session per test with short names for its parts. The references are bound to members
// of t, so t must stay declared before them.
class ListEditingTest : public ::testing::Test {
  protected:
    TestSession t;
    Session& s = t.session;
    ScriptedPort& port = t.port;

    // A real directory below the test's folder, without the trailing separator.
    std::string dir(const std::string& name) {
        testkit::makeDirs(t.dir / name);
        return t.dir / name;
    }
    // Copies the source paths in row order, so one comparison checks count, order and content
    // together.
    std::vector<std::string> sources() const {
        std::vector<std::string> out;
        for (int i = 0; i < s.BackupSet.Count(); ++i) out.push_back(s.BackupSet[i].source);
        return out;
    }
    // Sets the row in all three lists at once, since the commands read the selection of their own
    // list.
    void selectAll(int row) {
        for (MainList l : {kSourceList, kDestList, kOtherDestList}) port.setSelectedRow(l, row);
    }
    // Commands that change the set move the selection of all three lists together, so a single
    // list out of step fails here.
    void expectSelected(int row) const {
        for (MainList l : {kSourceList, kDestList, kOtherDestList})
            EXPECT_EQ(port.selectedRow(l), row) << "list " << l;
    }
};

TEST_F(ListEditingTest, AddSourceAppendsSeparatorAndSelectsTheNewRowEverywhere) {
    const std::string data = dir("Data");
    port.answerChooseDirectory(data);
    Button1addClick(s);

    ASSERT_EQ(s.BackupSet.Count(), 1);
    const tslot1& e = s.BackupSet[0];
    // The chooser gave the path without a final separator; the command adds it, and the label
    // shows the same text.
    EXPECT_EQ(e.source, data + "/");
    EXPECT_EQ(s.BackupSet.label(0), data + "/");
    EXPECT_EQ(e.destination, "");
    EXPECT_EQ(e.adestination, "");
    EXPECT_FALSE(e.single);
    EXPECT_FALSE(e.destListed);
    EXPECT_GE(port.refreshCount(), 1);
    expectSelected(0);
    // With no row selected the chooser starts at an empty path.
    EXPECT_EQ(port.events().front(), "choose directory: ");
}

TEST_F(ListEditingTest, AddSourceTwiceIsRefusedWithTheMessageOnlyWhenErrorsAreShown) {
    for (bool showErrors : {true, false}) {
        SCOPED_TRACE(showErrors);
        // Both rounds use the same directory, so the set and the recorded events must be emptied
        // or the first add of the second round would count as a duplicate.
        s.BackupSet.Clear();
        port.clearEvents();
        s.settings.ShowErrors = showErrors;
        const std::string data = dir("Data");
        port.answerChooseDirectory(data);
        Button1addClick(s);
        port.answerChooseDirectory(data);  // chosen without the separator again
        // The duplicate is found after the separator is added: the chosen ".../Data" becomes
        // ".../Data/", which equals row 0. The path is refused in both rounds; ShowErrors decides
        // only about the message.
        Button1addClick(s);

        EXPECT_EQ(sources(), std::vector<std::string>{data + "/"});
        const std::vector<std::string> expected =
            showErrors
                ? std::vector<std::string>{"Directory \"" + data + "/\" already exists in list"}
                : std::vector<std::string>{};
        EXPECT_EQ(port.messages(), expected);
    }
}

TEST_F(ListEditingTest, SourcesAreComparedByteForByte) {
    const std::string upper = dir("Data");
    const std::string lower = dir("data");
    // This path already ends with a separator, and the expected source shows that no second one is
    // added. "Data" and "data" then count as different sources.
    port.answerChooseDirectory(upper + "/");
    Button1addClick(s);
    port.answerChooseDirectory(lower);
    Button1addClick(s);
    EXPECT_EQ(sources(), (std::vector<std::string>{upper + "/", lower + "/"}));
    EXPECT_TRUE(port.messages().empty());
}

TEST_F(ListEditingTest, AddSourceOfAMissingDirectoryShowsItsMessage) {
    const std::string missing = t.dir / "missing";
    port.answerChooseDirectory(missing);
    Button1addClick(s);
    EXPECT_EQ(s.BackupSet.Count(), 0);
    // The message quotes the path as chosen, without the separator that the duplicate message
    // shows.
    EXPECT_EQ(port.messages(),
              std::vector<std::string>{"Directory \"" + missing + "\" doesn't exists"});

    s.settings.ShowErrors = false;
    port.answerChooseDirectory(missing);
    Button1addClick(s);
    // The one message is from the first attempt; with ShowErrors off the second one adds nothing.
    EXPECT_EQ(port.messages().size(), 1u);
}

TEST_F(ListEditingTest, AddSourceStartsAtTheSelectedSourceAndCancelChangesNothing) {
    t.addEntry("/first/", "/d/");
    port.setSelectedRow(kSourceList, 0);
    port.answerChooseDirectory(std::nullopt);
    Button1addClick(s);
    EXPECT_EQ(port.events(), std::vector<std::string>{"choose directory: /first/"});
    EXPECT_EQ(s.BackupSet.Count(), 1);
    // A cancelled chooser leaves the command before any refresh of the lists.
    EXPECT_EQ(port.refreshCount(), 0);
}

TEST_F(ListEditingTest, ChangeSourceComparesWithTheOtherRowsOnly) {
    const std::string a = dir("a") + "/";
    const std::string b = dir("b") + "/";
    t.addEntry(a, "/d1/");
    t.addEntry(b, "/d2/");
    selectAll(1);

    // Row 1 is being changed and already holds b, so comparing it with itself would wrongly report
    // a duplicate. Choosing a, held by row 0, is a real one and leaves both rows as they were.
    port.answerChooseDirectory(b);  // its own path
    Button1changeClick(s);
    EXPECT_TRUE(port.messages().empty());
    EXPECT_EQ(sources(), (std::vector<std::string>{a, b}));

    port.answerChooseDirectory(a);  // the path of row 0
    Button1changeClick(s);
    EXPECT_EQ(port.messages(),
              std::vector<std::string>{"Directory \"" + a + "\" already exists in list"});
    EXPECT_EQ(sources(), (std::vector<std::string>{a, b}));
}

TEST_F(ListEditingTest, ChangeSourceKeepsEverythingElseOfTheEntry) {
    const std::string newSource = dir("new");
    // The entry is a single file with a finished destination listing, so that a command which
    // rebuilt the entry instead of replacing its source would lose something visible.
    t.addEntry("/old/plan.txt", "/d/", "/o/", true);
    s.BackupSet[0].destListed = true;
    s.BackupSet[0].destList = std::make_unique<Listing>();
    selectAll(0);
    port.answerChooseDirectory(newSource);
    Button1changeClick(s);

    const tslot1& e = s.BackupSet[0];
    EXPECT_EQ(e.source, newSource + "/");
    // The flag stays set although the new source is a directory: changing the source does not work
    // it out again.
    EXPECT_TRUE(e.single);
    EXPECT_TRUE(e.destListed);
    EXPECT_NE(e.destList, nullptr);
    EXPECT_EQ(e.destination, "/d/");
    EXPECT_EQ(port.events().front(), "choose directory: /old/plan.txt");
    expectSelected(0);
}

TEST_F(ListEditingTest, ChangeCommandsNeedASelectedRowAndIgnoreMissingDirectoriesSilently) {
    t.addEntry("/s/", "/d/", "/o/");
    // No row is selected, so each command must return before opening a chooser; no reply is queued
    // for one.
    Button1changeClick(s);
    Button2ChangeClick(s);
    Button3addClick(s);
    EXPECT_TRUE(port.events().empty());

    selectAll(0);
    const std::string missing = t.dir / "missing";
    port.answerChooseDirectory(missing);
    Button1changeClick(s);
    port.answerChooseDirectory(missing);
    Button2ChangeClick(s);
    port.answerChooseDirectory(missing);
    Button3addClick(s);
    // Adding a missing source does show a message, whereas the change commands leave the entry
    // alone without one.
    EXPECT_TRUE(port.messages().empty());
    EXPECT_EQ(s.BackupSet[0].source, "/s/");
    EXPECT_EQ(s.BackupSet[0].destination, "/d/");
    EXPECT_EQ(s.BackupSet[0].adestination, "/o/");
}

// A destination can come before its source: the entry starts with an empty source, and its label
// falls back to the destination until there is one.
TEST_F(ListEditingTest, AddDestinationOnAnEmptySetStartsEntryZeroWithAnEmptySource) {
    const std::string d = dir("dest");
    port.answerChooseDirectory(d);
    Button2addClick(s);
    ASSERT_EQ(s.BackupSet.Count(), 1);
    EXPECT_EQ(s.BackupSet[0].source, "");
    EXPECT_EQ(s.BackupSet[0].destination, d + "/");
    EXPECT_EQ(s.BackupSet.label(0), d + "/");
    expectSelected(0);

    // Cancel and a missing directory do nothing, without a message.
    port.answerChooseDirectory(std::nullopt);
    Button2addClick(s);
    port.answerChooseDirectory(t.dir / "missing");
    Button2addClick(s);
    EXPECT_EQ(s.BackupSet.Count(), 1);
    EXPECT_TRUE(port.messages().empty());
}

TEST_F(ListEditingTest, AddDestinationStartsAtTheSelectedDestination) {
    t.addEntry("/s/", "/dest/");
    port.setSelectedRow(kDestList, 0);
    port.answerChooseDirectory(std::nullopt);
    Button2addClick(s);
    // The chooser starts at the selected destination even though no such directory was made for
    // this test.
    EXPECT_EQ(port.events(), std::vector<std::string>{"choose directory: /dest/"});
}

// Single files are not checked for duplicates, unlike directories, so the same path may stand in
// two rows. The path also gets no separator at its end.
TEST_F(ListEditingTest, AddFileTwiceGivesTwoSingleEntries) {
    const std::string file = t.dir / "plan.txt";
    testkit::writeFile(file, "x");
    port.answerOpenFile(file);
    addfile1Click(s);
    port.answerOpenFile(file);
    addfile1Click(s);

    ASSERT_EQ(s.BackupSet.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.BackupSet[i].source, file);
        EXPECT_TRUE(s.BackupSet[i].single);
        EXPECT_EQ(s.BackupSet[i].destination, "");
    }
    // The selection follows the newest entry, row 1 after the second add.
    expectSelected(1);
    ASSERT_EQ(port.fileDialogs().size(), 2u);
    const FileDialogSetup& dialog = port.fileDialogs()[0];
    EXPECT_EQ(dialog.title, "add file to backup set");
    EXPECT_EQ(dialog.defaultExt, "");
    EXPECT_EQ(dialog.filter, "All files (*.*)|*.*");
}

TEST_F(ListEditingTest, AddFileRefusesAMissingFileOrADirectory) {
    const std::string missing = t.dir / "gone.txt";
    const std::string folder = dir("folder");
    port.answerOpenFile(missing);
    addfile1Click(s);
    // A folder exists but is not a file, so it gets the same message as a missing one. The
    // cancelled dialog after it adds no message, which is why two are expected.
    port.answerOpenFile(folder);
    addfile1Click(s);
    port.answerOpenFile(std::nullopt);
    addfile1Click(s);
    EXPECT_EQ(s.BackupSet.Count(), 0);
    EXPECT_EQ(port.messages(),
              (std::vector<std::string>{"File \"" + missing + "\" doesn't exists",
                                        "File \"" + folder + "\" doesn't exists"}));
}

// The command is tried with no selection, while busy, with No and with Yes. The first two return
// before asking, so just two questions are recorded and only the last removes a row.
TEST_F(ListEditingTest, DeleteAsksRemovesTheSelectedEntryAndLeavesNoSelection) {
    t.addEntry("/a/", "/d/");
    t.addEntry("/b/", "/d/");
    t.addEntry("/c/", "/d/");
    DeletedEntries deleted;
    Button1deleteClick(s, deleted);  // nothing selected
    EXPECT_EQ(s.BackupSet.Count(), 3);

    selectAll(1);
    s.setBusy(true);
    Button1deleteClick(s, deleted);
    EXPECT_EQ(s.BackupSet.Count(), 3);
    s.setBusy(false);

    port.answerConfirm(Answer::No);
    Button1deleteClick(s, deleted);
    EXPECT_EQ(s.BackupSet.Count(), 3);
    port.answerConfirm(Answer::Yes);
    Button1deleteClick(s, deleted);
    EXPECT_EQ(sources(), (std::vector<std::string>{"/a/", "/c/"}));
    // No row is selected afterwards, so a repeated Delete cannot take the entry that moved up into
    // the freed row.
    expectSelected(-1);
    EXPECT_EQ(port.confirmButtons(), (std::vector<Buttons>{Buttons::YesNo, Buttons::YesNo}));
    EXPECT_EQ(port.events().back(),
              "confirm: Delete the entry of \"/b/\" from the set? Ctrl+Z puts it back.");
}

// Ctrl+Z puts deleted entries back, the last first, where each was, with its listings.
TEST_F(ListEditingTest, UndoPutsTheDeletedEntriesBackWhereTheyWere) {
    for (const char* src : {"/a/", "/b/", "/c/"}) t.addEntry(src, "/d/");
    s.BackupSet[1].destListed = true;
    s.BackupSet[1].destList = std::make_unique<Listing>();
    DeletedEntries deleted;
    // Row 1 is deleted twice: first "/b/", then "/c/", which moved up into its place. Both are
    // therefore remembered with position 1.
    for (int row : {1, 1}) {
        selectAll(row);
        port.answerConfirm(Answer::Yes);
        Button1deleteClick(s, deleted);
    }
    EXPECT_EQ(sources(), (std::vector<std::string>{"/a/"}));
    // Deleting has set the flag, so it is cleared here to show that undoing counts as a change of
    // its own.
    s.Modified = false;
    UndoDeleteClick(s, deleted);
    EXPECT_EQ(sources(), (std::vector<std::string>{"/a/", "/c/"}));
    EXPECT_TRUE(s.Modified);
    expectSelected(1);
    // "/b/" goes back in at row 1 and pushes "/c/" to row 2. Undoing in any other order than last
    // first would give a different sequence.
    UndoDeleteClick(s, deleted);
    EXPECT_EQ(sources(), (std::vector<std::string>{"/a/", "/b/", "/c/"}));
    EXPECT_TRUE(s.BackupSet[1].destListed);
    // The entry owns its listing through a unique pointer, so the listing has to travel into the
    // deleted entries and back with it.
    EXPECT_NE(s.BackupSet[1].destList, nullptr);
    UndoDeleteClick(s, deleted);  // nothing left to put back
    EXPECT_EQ(s.BackupSet.Count(), 3);
}

TEST_F(ListEditingTest, FoldersDroppedOnTheListsBecomeEntriesOrPaths) {
    const std::string a = dir("a"), b = dir("b"), c = dir("c");
    const std::string missing = t.dir / "missing";
    // Each existing folder becomes a source of its own, in the order dropped; the missing one is
    // passed over without a message.
    dropFolders(s, kSourceList, -1, {a, missing, b});
    EXPECT_EQ(sources(), (std::vector<std::string>{a + "/", b + "/"}));
    dropFolders(s, kSourceList, 0, {a});  // listed already
    EXPECT_EQ(s.BackupSet.Count(), 2);
    // The single message is the one for the folder listed already, which confirms that the missing
    // folder above was silent.
    EXPECT_EQ(port.messages().size(), 1u);
    s.BackupSet[1].destListed = true;
    // An existing row has room for one destination, so the first folder, c, is taken and a is not
    // used.
    dropFolders(s, kDestList, 1, {c, a});
    EXPECT_EQ(s.BackupSet[1].destination, c + "/");
    EXPECT_FALSE(s.BackupSet[1].destListed) << "listed anew";
    dropFolders(s, kOtherDestList, 0, {b});
    EXPECT_EQ(s.BackupSet[0].adestination, b + "/");
    // Row -1 means the drop hit no row: a new entry is started, with an empty source as when a
    // destination is added.
    dropFolders(s, kDestList, -1, {a});
    ASSERT_EQ(s.BackupSet.Count(), 3);
    EXPECT_EQ(s.BackupSet[2].destination, a + "/");
    EXPECT_EQ(s.BackupSet[2].source, "");
    EXPECT_TRUE(s.Modified);
    s.setBusy(true);
    dropFolders(s, kSourceList, -1, {c});
    EXPECT_EQ(s.BackupSet.Count(), 3) << "nothing while a command runs";
    s.setBusy(false);
}

TEST_F(ListEditingTest, ChangeDestinationClearsDestListedAndTurnsTheMarkerRed) {
    const std::string d = dir("d");
    const std::string other = dir("other");
    t.addEntry("/s/", d + "/");
    s.BackupSet[0].destListed = true;
    // The marker is worked out from destListed: blue while the destination is listed, red once the
    // flag is cleared for the new path.
    EXPECT_EQ(rowLook(s.BackupSet, kDestList, 0, false).marker, kMarkerBlue);
    selectAll(0);

    port.answerChooseDirectory(other);
    Button2ChangeClick(s);
    EXPECT_EQ(port.events().front(), "choose directory: " + d + "/");
    EXPECT_EQ(s.BackupSet[0].destination, other + "/");
    // The old listing described the former destination, so it must not count for the new one.
    EXPECT_FALSE(s.BackupSet[0].destListed);
    EXPECT_EQ(rowLook(s.BackupSet, kDestList, 0, false).marker, kMarkerRed);
    expectSelected(0);
}

// Changing a destination first looks whether the current one still exists, and starts the chooser
// at an empty path when it does not.
TEST_F(ListEditingTest, ChangeDestinationStartsEmptyWhenTheDestinationIsGone) {
    t.addEntry("/s/", t.dir / "gone/");
    port.setSelectedRow(kDestList, 0);
    port.answerChooseDirectory(std::nullopt);
    Button2ChangeClick(s);
    EXPECT_EQ(port.events(), std::vector<std::string>{"choose directory: "});
}

// The check box decides whether other destinations are in use, not whether they can be edited. A
// selected row in their own list is enough.
TEST_F(ListEditingTest, ChangeOtherDestinationWorksWhileTheBoxIsUnchecked) {
    const std::string o = dir("o");
    t.addEntry("/s/", "/d/", "/old/");
    port.setSelectedRow(kOtherDestList, 0);
    ASSERT_FALSE(port.otherDestChecked());
    port.answerChooseDirectory(o);
    Button3addClick(s);
    EXPECT_EQ(port.events().front(), "choose directory: /old/");
    EXPECT_EQ(s.BackupSet[0].adestination, o + "/");
}

TEST_F(ListEditingTest, ClearEmptiesEveryOtherDestinationAndUnchecksTheBox) {
    // With no entries the command returns before it refreshes anything.
    Clear1Click(s);  // empty set: nothing at all
    EXPECT_EQ(port.refreshCount(), 0);

    t.addEntry("/a/", "/d/", "/o1/");
    t.addEntry("/b/", "/d/", "/o2/");
    port.setOtherDestChecked(true);
    // While a command runs, neither the paths nor the check box may change.
    s.setBusy(true);
    Clear1Click(s);
    EXPECT_EQ(s.BackupSet[0].adestination, "/o1/");
    EXPECT_TRUE(port.otherDestChecked());

    s.setBusy(false);
    Clear1Click(s);
    EXPECT_EQ(s.BackupSet[0].adestination, "");
    EXPECT_EQ(s.BackupSet[1].adestination, "");
    EXPECT_FALSE(port.otherDestChecked());
    EXPECT_EQ(port.busyText(), kReady);
    // Clearing happens without a confirmation, unlike deleting an entry, so no reply is queued.
    EXPECT_TRUE(port.events().empty());  // no question
}

// Unchecking is a reversible switch: the stored path stays, and only the row's look changes to the
// white marker and the disabled text.
TEST_F(ListEditingTest, UncheckingKeepsTheOtherDestinationsAndWhitensTheirMarkers) {
    t.addEntry("/a/", "/d/", "/o/");
    CheckBox1Click(s, true);
    EXPECT_TRUE(port.otherDestChecked());
    EXPECT_EQ(rowLook(s.BackupSet, kOtherDestList, 0, port.otherDestChecked()).marker,
              kMarkerBlack);
    CheckBox1Click(s, false);
    EXPECT_FALSE(port.otherDestChecked());
    EXPECT_EQ(s.BackupSet[0].adestination, "/o/");
    const RowLook look = rowLook(s.BackupSet, kOtherDestList, 0, port.otherDestChecked());
    EXPECT_EQ(look.marker, kMarkerWhite);
    EXPECT_EQ(look.text, kDisabledText);
}

TEST_F(ListEditingTest, FocusSetsActiveList) {
    EXPECT_EQ(s.ActiveList, 0);
    // Each tag differs from the value before it, starting from 0, so a call that did nothing would
    // be noticed.
    for (int tag : {2, 3, 1}) {
        ListBox1Enter(s, tag);
        EXPECT_EQ(s.ActiveList, tag);
    }
}

TEST_F(ListEditingTest, EveryEditThatChangesTheSetSetsModified) {
    const std::string a = dir("a");
    const std::string b = dir("b");
    const std::string file = t.dir / "f.txt";
    testkit::writeFile(file, "x");
    DeletedEntries deleted;
    // The steps share one set and run in order, each relying on the selection the previous ones
    // left. "Clear" needs the path set just before it, and the second "Clear" finds none. In each
    // lambda the reply is queued before the comma and the command runs after it.
    const struct {
        const char* edit;
        std::function<void()> run;
        bool changes;
    } steps[] = {
        {"Add source", [&] { port.answerChooseDirectory(a), Button1addClick(s); }, true},
        {"Change source", [&] { port.answerChooseDirectory(b), Button1changeClick(s); }, true},
        {"Change source, cancelled",
         [&] { port.answerChooseDirectory(std::nullopt), Button1changeClick(s); }, false},
        {"add file", [&] { port.answerOpenFile(file), addfile1Click(s); }, true},
        {"Add destination", [&] { port.answerChooseDirectory(a), Button2addClick(s); }, true},
        {"Change destination", [&] { port.answerChooseDirectory(b), Button2ChangeClick(s); }, true},
        {"the check box", [&] { CheckBox1Click(s, true); }, false},
        {"Change other destination", [&] { port.answerChooseDirectory(a), Button3addClick(s); },
         true},
        {"Clear", [&] { Clear1Click(s); }, true},
        {"Clear, nothing to clear", [&] { Clear1Click(s); }, false},
        {"Delete", [&] { port.answerConfirm(Answer::Yes), Button1deleteClick(s, deleted); }, true},
    };
    for (const auto& step : steps) {
        // The flag is cleared before each step, so a change made earlier cannot hide a step that
        // fails to set it.
        s.Modified = false;
        step.run();
        EXPECT_EQ(s.Modified, step.changes) << step.edit;
    }
    // Adding a source, a file and a destination gives three entries, and the final delete leaves
    // two.
    EXPECT_EQ(s.BackupSet.Count(), 2);
}

}  // namespace
}  // namespace dorvan
