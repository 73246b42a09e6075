/*
 * Checks how the planned copies of a backup set become a list file, first through the writer alone
 * and then through the whole command. The ListFile tests put hand-made plans into the entries and
 * call WriteListFile, so the paths they name need not exist. The ChangesToFile tests build real
 * trees and let Changestofile1Click plan, review, ask for a name and write. Answers for the review
 * and the save dialog are queued in the test port before the command runs; messages, log lines and
 * the file are read after it.
 */
#include "commands/list_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "engine/copier.h"
#include "platform/codepage.h"
#include "platform/error_text.h"
#include "ports/differences_table.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;

// Plans made by hand: each name gets a source record and a plan item with the action.
void plan(tslot1& entry, EntryRun& run,
          std::initializer_list<std::pair<std::string, uint8_t>> items) {
    entry.sourceList = std::make_unique<Listing>();
    run.copyList = std::make_unique<Plan>();
    for (const auto& [name, action] : items) {
        auto rec = std::make_unique<tfileinfo>();
        rec->action = action;
        // The listing takes over the record and the plan gets a plain pointer to it. The pointer
        // has to be taken before the move, which leaves rec null, and the entry must keep its
        // listing for as long as the plan is used.
        tfileinfo* raw = rec.get();
        entry.sourceList->AddObject(name, std::move(rec));
        run.copyList->AddObject(name, raw);
    }
}

// Backslashes in a name become slashes, and a source without a closing slash gets one. For a
// single file the source is already the full path; adding the name would give
// /docs/report.txt/report.txt.
TEST(ListFileLine, IsTheFullSourcePath) {
    struct Case {
        std::string source;
        bool single;
        std::string name;
        std::string line;
    } cases[] = {
        {"/data/", false, "a.txt", "/data/a.txt"},
        {"/data/", false, "sub\\deep\\b.doc", "/data/sub/deep/b.doc"},
        {"/data", false, "sub\\b.doc", "/data/sub/b.doc"},
        {"/docs/report.txt", true, "report.txt", "/docs/report.txt"},
    };
    for (const auto& c : cases) {
        tslot1 entry;
        entry.source = c.source;
        entry.single = c.single;
        EXPECT_EQ(listFileLine(entry, c.name), c.line) << c.source << " + " << c.name;
    }
}

class ListFile : public ::testing::Test {
  protected:
    tslot1& entry(int i) { return ts.session.BackupSet[i]; }
    // Tests of a failed write compare this before and after, so a partial or temporary file left
    // behind would show.
    std::vector<std::string> dirNames() { return testkit::listTree(ts.dir.path()); }

    TestSession ts;
};

TEST_F(ListFile, WritesEveryPlanItemOfEveryEntryInOrderWithCrLf) {
    ts.addEntry("/data/", "/bk/data");
    ts.addEntry("/docs/report.txt", "/bk/docs", "", true);
    ts.addEntry("/none/", "/bk/none");
    ts.addEntry("/back/", "/bk/back");
    // The names are added out of order, but the file lists a.txt first, so lines follow name order
    // within an entry. An item marked acDontTouch is listed like the others.
    plan(entry(0), ts.runs[0], {{"sub\\b.doc", acDontTouch + acUpdated}, {"a.txt", acNew}});
    plan(entry(1), ts.runs[1], {{"report.txt", acUpdated}});
    // Items that would be copied back to the source are listed by their source path too. The entry
    // skipped here, number 2, has no plan and adds no line.
    plan(entry(3), ts.runs[3], {{"x.txt", acCopyToSource}, {"y.txt", acNewToSource}});
    ts.runs[0].skipApply = true;  // a review cancelled: the list names the files all the same
    const std::string path = ts.dir / "out.lst";

    ASSERT_TRUE(WriteListFile(ts.session, ts.runs, path));

    EXPECT_EQ(testkit::readFile(path),
              "/data/a.txt\r\n/data/sub/b.doc\r\n/docs/report.txt\r\n/back/x.txt\r\n"
              "/back/y.txt\r\n");
}

TEST_F(ListFile, LinesPassThroughTheOemConversion) {
    ts.addEntry("/data/", "/bk");
    // A hex escape takes in as many hex digits as follow it; the r is not one, so the byte is E4
    // alone. Followed by r it is not valid UTF-8, so a conversion that assumed UTF-8 would change
    // or lose it.
    plan(entry(0), ts.runs[0], {{"b\xE4r.txt", acNew}});
    const std::string path = ts.dir / "out.lst";

    ASSERT_TRUE(WriteListFile(ts.session, ts.runs, path));

    // This platform's OEM code page is the locale's own, so the bytes stay as they are...
    const std::string line = "/data/b\xE4r.txt";
    EXPECT_EQ(testkit::readFile(path), ToOem(line) + "\r\n");
    EXPECT_EQ(ToOem(line), line);
}

// A list file holds one path a line: a path holding a line end is named instead, and the
// command's result says that the list is not whole.
TEST_F(ListFile, APathHoldingALineEndIsLeftOutAndReported) {
    ts.addEntry("/data/", "/bk");
    plan(entry(0), ts.runs[0],
         {{"a.txt", acNew}, {"line\nfeed.txt", acNew}, {"sub\\cr\r.txt", acNew}});
    const std::string path = ts.dir / "out.lst";

    // Leaving out a path does not make the write fail: the result is still true, and the gap shows
    // in OtherFailures, which counts one for each of the two paths.
    ASSERT_TRUE(WriteListFile(ts.session, ts.runs, path));

    EXPECT_EQ(testkit::readFile(path), "/data/a.txt\r\n");
    // The line end is written as a backslash and a letter, so the skipped path stays on one line
    // of the log.
    EXPECT_EQ(ts.logWith("skip "),
              (std::vector<std::string>{
                  "skip /data/line\\nfeed.txt: a path holding CR or LF cannot be written to a "
                  "list file",
                  "skip /data/sub/cr\\r.txt: a path holding CR or LF cannot be written to a "
                  "list file"}));
    EXPECT_EQ(ts.session.OtherFailures, 2);
}

TEST_F(ListFile, WithoutPlansTheFileIsEmptyAndReplacesTheOldOne) {
    ts.addEntry("/data/", "/bk");
    const std::string path = ts.dir / "out.lst";
    // The old text is longer than the new, so writing over it without cutting the file would leave
    // its tail.
    testkit::writeFile(path, "an older and much longer list\r\n");

    // No plan was ever set for this entry, so the writer has to cope with a null copyList.
    ASSERT_TRUE(WriteListFile(ts.session, ts.runs, path));

    EXPECT_TRUE(testkit::exists(path));
    EXPECT_EQ(testkit::readFile(path), "");
}

TEST_F(ListFile, AMissingFolderFailsAndLeavesNoFile) {
    ts.addEntry("/data/", "/bk");
    plan(entry(0), ts.runs[0], {{"a.txt", acNew}});
    const auto before = dirNames();
    // Starts at 0 so that ENOENT can come only from the call.
    int error = 0;

    EXPECT_FALSE(WriteListFile(ts.session, ts.runs, ts.dir / "missing/out.lst", &error));

    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(dirNames(), before);
}

TEST_F(ListFile, ADirectoryInTheWayFailsAndLeavesNoTemporaryFile) {
    ts.addEntry("/data/", "/bk");
    plan(entry(0), ts.runs[0], {{"a.txt", acNew}});
    // A file cannot take the place of a directory, so the write fails at its target name, at a
    // point where a temporary file may already exist. The folder is listed after this step so that
    // the directory itself does not count as a change.
    testkit::makeDirs(ts.dir / "out.lst");
    const auto before = dirNames();

    EXPECT_FALSE(WriteListFile(ts.session, ts.runs, ts.dir / "out.lst"));

    EXPECT_EQ(dirNames(), before);
}

// The Changes to file command over real trees: two source trees, empty listed destinations.
class ChangesToFile : public ListFile {
  protected:
    // Each destination gets an empty list already marked as listed, so all three source files
    // count as new: two from one/ and one from two/.
    void SetUp() override {
        testkit::makeTree(work / "one/", {{"a.txt", "aaa"}, {"sub/b.doc", "bb"}});
        testkit::makeTree(work / "two/", {{"c.txt", "c"}});
        testkit::makeDirs(work / "bk1");
        testkit::makeDirs(work / "bk2");
        ts.addEntry(work / "one/", work / "bk1");
        ts.addEntry(work / "two/", work / "bk2");
        for (int i = 0; i < 2; ++i) {
            entry(i).destList = std::make_unique<Listing>();
            entry(i).destListed = true;
        }
    }
    std::string expectedList() const {
        // The / binds tighter than the +, so each path is joined first, line end included, and the
        // three lines are then strung together.
        return work / "one/a.txt\r\n" + work / "one/sub/b.doc\r\n" + work / "two/c.txt\r\n";
    }
    // The command plans but must not apply: the set is not marked as modified, the destination
    // lists stay empty and the program is ready for the next command.
    void expectSetUnchanged() {
        EXPECT_FALSE(ts.session.Modified);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(entry(i).destList->Count(), 0) << i;
        }
        EXPECT_EQ(ts.port.busyText(), kReady);
    }

    testkit::TempDir work;
};

// Marks the first file row "don't touch" and closes with OK.
int markFirstFile(DifferencesTable& table) {
    // The search starts below row 0 and passes over rows for which toggleMark gives false, until
    // one takes the mark.
    for (int row = 1; row < table.rowCount(); ++row)
        if (table.toggleMark(row)) return 1;
    // This records the failure without ending the function, so the review is still closed and the
    // command can finish.
    ADD_FAILURE() << "no file row to mark";
    return 1;
}

TEST_F(ChangesToFile, ListsEveryPlannedFileWhateverTheReviewGave) {
    const std::string path = work / "changes.lst";
    // Answers are used in the order queued, one review for each entry: the first is cancelled, and
    // the second has a file marked. Neither takes a line out of the list.
    ts.port.answerDifferences([](DifferencesTable&) { return 2; });  // Cancel
    ts.port.answerDifferences(markFirstFile);
    ts.port.answerSaveFile(path);

    Changestofile1Click(ts.session);

    EXPECT_EQ(testkit::readFile(path), expectedList());
    EXPECT_EQ(ts.port.messages(),
              (std::vector<std::string>{"Total:\rFound:\r   new files:3\r   updated files:0"}));
    EXPECT_EQ(ts.logWith("Total:"), (std::vector<std::string>{"Total:"}));
    EXPECT_EQ(ts.logWith("        found"),
              (std::vector<std::string>{"        found new files 3   update files 0"}));
    expectSetUnchanged();
}

TEST_F(ChangesToFile, OpensTheSaveDialogAsSpecified) {
    ts.session.settings.ShowDifference = false;
    // An empty answer stands for a cancelled dialog, which is enough here, since only the way it
    // was opened is checked.
    ts.port.answerSaveFile(std::nullopt);

    Changestofile1Click(ts.session);

    ASSERT_EQ(ts.port.fileDialogs().size(), 1u);
    const FileDialogSetup& dialog = ts.port.fileDialogs()[0];
    EXPECT_EQ(dialog.title, "Save  list file");
    EXPECT_EQ(dialog.defaultExt, "lst");
    EXPECT_EQ(dialog.filter, "List files (*.lst)|*.lst|All files (*.*)|*.*");
    EXPECT_EQ(dialog.initialName, "list.lst");
    EXPECT_TRUE(dialog.confirmOverwrite);
}

TEST_F(ChangesToFile, ACancelledDialogWritesNothingButGivesTheTotals) {
    ts.session.settings.ShowDifference = false;
    const auto before = testkit::listTree(work.path());
    ts.port.answerSaveFile(std::nullopt);

    Changestofile1Click(ts.session);

    EXPECT_EQ(testkit::listTree(work.path()), before);
    // Cancelling the dialog is not an error: the totals are shown and logged just as after a
    // written list.
    EXPECT_EQ(ts.port.messages(),
              (std::vector<std::string>{"Total:\rFound:\r   new files:3\r   updated files:0"}));
    EXPECT_EQ(ts.logWith("Total:").size(), 1u);
    EXPECT_EQ(ts.logWith("        found new files 3").size(), 1u);
    expectSetUnchanged();
}

TEST_F(ChangesToFile, NothingChangedWithoutReviewGivesAnEmptyFile) {
    ts.session.settings.ShowDifference = false;
    // The source folders are emptied by removing and making them again, so that they still exist
    // and the command finds no files rather than no folder.
    testkit::shell("rm -rf '" + work / "one" + "' '" + work / "two" + "'");
    testkit::makeDirs(work / "one");
    testkit::makeDirs(work / "two");
    const std::string path = work / "empty.lst";
    ts.port.answerSaveFile(path);

    Changestofile1Click(ts.session);

    EXPECT_TRUE(testkit::exists(path));
    EXPECT_EQ(testkit::readFile(path), "");
    EXPECT_EQ(ts.port.messages(),
              (std::vector<std::string>{"Total:\rFound:\r   new files:0\r   updated files:0"}));
}

TEST_F(ChangesToFile, NothingChangedWithReviewSaysNoDifferences) {
    testkit::shell("rm -rf '" + work / "one" + "' '" + work / "two" + "'");
    testkit::makeDirs(work / "one");
    testkit::makeDirs(work / "two");

    // ShowDifference is left as the session has it, unlike in the test before. With nothing to
    // review the command stops at its message, before the dialog and the totals.
    Changestofile1Click(ts.session);

    EXPECT_EQ(ts.port.messages(), (std::vector<std::string>{"no differences"}));
    EXPECT_TRUE(ts.port.fileDialogs().empty());
    EXPECT_TRUE(ts.logWith("Total:").empty());
    EXPECT_EQ(ts.port.busyText(), kReady);
}

TEST_F(ChangesToFile, DoesNothingWhileAnotherCommandRuns) {
    ts.session.setBusy(true);

    Changestofile1Click(ts.session);

    EXPECT_TRUE(ts.port.events().empty());
    // The busy text belongs to the command already running, so the one turned away must not set it
    // back to ready.
    EXPECT_EQ(ts.port.busyText(), kBusy);
}

TEST_F(ChangesToFile, AListInAMissingFolderIsReportedAndEndsTheCommand) {
    ts.session.settings.ShowDifference = false;
    const std::string path = work / "missing/changes.lst";
    const auto before = testkit::listTree(work.path());
    ts.port.answerSaveFile(path);

    Changestofile1Click(ts.session);

    // The whole message list is compared, so this also shows that no totals follow a failed write.
    EXPECT_EQ(ts.port.messages(), (std::vector<std::string>{"Error create list file " + path}));
    EXPECT_EQ(ts.logWith("Error create list file "),
              (std::vector<std::string>{"Error create list file " + path}));
    EXPECT_TRUE(ts.logWith("Total:").empty());
    EXPECT_EQ(testkit::listTree(work.path()), before);
    expectSetUnchanged();
}

TEST_F(ChangesToFile, WithoutShowErrorsTheFailureIsOnlyLogged) {
    ts.session.settings.ShowDifference = false;
    ts.session.settings.ShowErrors = false;
    const std::string path = work / "missing/changes.lst";
    ts.port.answerSaveFile(path);

    Changestofile1Click(ts.session);

    EXPECT_TRUE(ts.port.messages().empty());
    EXPECT_EQ(ts.logWith("Error create list file ").size(), 1u);
}

// A small file system filled to the last block, unmounted at the end.
class FullDisk {
  public:
    // The mount may fail for want of rights, so its result is kept: callers check mounted() first,
    // and the destructor unmounts only what was mounted here. As a local object it goes before the
    // temporary folder around it, which could not be removed with a mount inside.
    explicit FullDisk(const std::string& at) : m_at(at) {
        testkit::makeDirs(at);
        m_mounted = testkit::shell("mount -t tmpfs -o size=64k tmpfs '" + at + "'") == 0;
    }
    ~FullDisk() {
        if (m_mounted) testkit::shell("umount '" + m_at + "'");
    }
    bool mounted() const { return m_mounted; }
    void fill() const {
        // dd has no count, so it writes until the file system refuses more. Call this only when
        // the mount succeeded, or it would fill the disk below the folder. Its complaint about the
        // full disk is expected and dropped.
        testkit::shell("dd if=/dev/zero of='" + m_at + "/filler' bs=4k 2>/dev/null");
    }

  private:
    std::string m_at;
    bool m_mounted = false;
};

TEST_F(ChangesToFile, AFullDiskKeepsTheOldListAndLeavesNoPartialFile) {
    if (!testkit::canMount()) GTEST_SKIP() << "cannot mount a tmpfs here";
    ts.session.settings.ShowDifference = false;
    FullDisk disk(work / "full");
    ASSERT_TRUE(disk.mounted());
    const std::string path = work / "full/changes.lst";
    // The old list has to be written before the disk is filled, while there is still a block for
    // it.
    testkit::writeFile(path, "old list\r\n");
    disk.fill();
    const auto before = testkit::listTree(work / "full");
    ts.port.answerSaveFile(path);

    Changestofile1Click(ts.session);

    EXPECT_EQ(ts.port.messages(), (std::vector<std::string>{"Error create list file " + path}));
    EXPECT_EQ(testkit::readFile(path), "old list\r\n");
    EXPECT_EQ(testkit::listTree(work / "full"), before);
    expectSetUnchanged();
}

TEST_F(ListFile, AFullDiskGivesTheDiskFullError) {
    if (!testkit::canMount()) GTEST_SKIP() << "cannot mount a tmpfs here";
    FullDisk disk(ts.dir / "full");
    ASSERT_TRUE(disk.mounted());
    disk.fill();
    ts.addEntry("/data/", "/bk");
    plan(entry(0), ts.runs[0], {{"a.txt", acNew}});
    int error = 0;

    EXPECT_FALSE(WriteListFile(ts.session, ts.runs, ts.dir / "full/out.lst", &error));

    // The error is tested through isDiskFull and not against one number, and printed if it is
    // something else.
    EXPECT_TRUE(platform::isDiskFull(error)) << error;
    EXPECT_EQ(testkit::listTree(ts.dir / "full"), std::vector<std::string>{"filler"});
}

}  // namespace
}  // namespace dorvan
