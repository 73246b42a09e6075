/*
 * Runs DeleteAll on real folders and checks what is left on disk and in the entry's destList,
 * along with the log, the messages, the progress events and the totals. The fixture adds one entry
 * with a source, a destination and another folder. A test makes files, plans them into the run's
 * deleteList, sets any switches and then calls DeleteAll, which reads that plan. The plan points
 * at records that it does not own, so whatever holds them has to outlive the call.
 */
#include "engine/cleaner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "plan_fixture.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::eventsWith;
using testkit::exists;
using testkit::listTree;
using testkit::makeDirs;
using testkit::makeTree;
using testkit::namesOf;
using testkit::planDelete;
using Lines = std::vector<std::string>;

class CleanerTest : public ::testing::Test {
  protected:
    CleanerTest() {
        makeDirs(src);
        makeDirs(dst);
        makeDirs(other);
        entry = t.addEntry(src, dst, other);
    }
    // Looked up by index at every call, so no reference is kept while a test adds further entries.
    tslot1& e() { return s.BackupSet[entry]; }
    EntryRun& r() { return t.runs[entry]; }

    // Has to stay the first member: s, the three paths and the constructor all use it.
    testkit::TestSession t;
    Session& s = t.session;
    std::string src = t.dir / "src/";
    std::string dst = t.dir / "dst/";
    std::string other = t.dir / "other/";
    int entry = 0;
};

TEST_F(CleanerTest, EachKindOfItem) {
    // Four of the five files planned for deletion count as deleted, including gone.txt, which is
    // no longer there when its turn comes. The read-only ro.txt is refused and raises
    // OtherFailures, not ErrorCount.
    makeTree(dst, {{"a_first.txt", "1"},
                   {"kept.txt", "2"},
                   {"plain.txt", "3"},
                   {"ro.txt", "4"},
                   {"sub/deep.txt", "5"},
                   {"gone.txt", "6"}});
    ::chmod((dst + "ro.txt").c_str(), 0444);
    // Names in a plan separate folders with a backslash, while the disk and the log use a slash:
    // sub\deep.txt is logged as sub/deep.txt.
    for (const char* n : {"a_first.txt", "gone.txt", "plain.txt", "ro.txt", "sub\\deep.txt"})
        planDelete(e(), r(), n);
    planDelete(e(), r(), "kept.txt", acDontTouch);
    ::unlink((dst + "gone.txt").c_str());  // deleted by hand after the plan was made
    DeleteAll(s, t.runs);

    EXPECT_EQ(listTree(dst), (Lines{"kept.txt", "ro.txt"}));
    EXPECT_EQ(namesOf(e().destList.get()), (Lines{"kept.txt", "ro.txt"}));
    EXPECT_EQ(t.log(),
              (Lines{"delete file " + dst + "a_first.txt",
                     "delete file " + dst + "gone.txt: it was gone already",
                     "delete file " + dst + "plain.txt", "Can't delete file " + dst + "ro.txt",
                     "delete file " + dst + "sub/deep.txt"}));
    EXPECT_EQ(t.port.messages(), (Lines{"Can't delete file " + dst + "ro.txt"}));
    EXPECT_EQ(s.totals.DeletedCount, 4);
    EXPECT_EQ(s.totals.ErrorCount, 0);
    EXPECT_EQ(s.OtherFailures, 1);
    // The plan still holds every item, and its records are still valid.
    ASSERT_EQ(r().deleteList->Count(), 6);
    // Four of these names have left destList by now, yet their records are read here through the
    // plan's plain pointers. Dropping a name from the list must therefore not free its record
    // while the plan is in use.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(r().deleteList->Record(k)->action,
                  r().deleteList->Name(k) == "kept.txt" ? acDontTouch : acDelete);
}

TEST_F(CleanerTest, DeletedFileMissingFromDestList) {
    makeTree(dst, {{"x.txt", "x"}, {"y.txt", "y"}});
    // Comes first because it creates deleteList, which is dereferenced below. The log still shows
    // x.txt before y.txt, since the plan is worked through in name order.
    planDelete(e(), r(), "y.txt");
    tfileinfo stray;  // a record that destList does not hold
    stray.action = acDelete;
    r().deleteList->AddObject("x.txt", &stray);
    DeleteAll(s, t.runs);
    EXPECT_FALSE(exists(dst + "x.txt"));
    const std::string text = "Can't delete file from dest list" + dst + "x.txt";
    EXPECT_EQ(t.log(),
              (Lines{"delete file " + dst + "x.txt", text, "delete file " + dst + "y.txt"}));
    EXPECT_EQ(t.port.messages(), Lines{text});
    EXPECT_EQ(namesOf(e().destList.get()), Lines{});
    // The file did leave the disk, so x.txt counts as deleted. The name missing from the list
    // gives a log line and a message but no failure.
    EXPECT_EQ(s.totals.DeletedCount, 2);
    EXPECT_EQ(s.OtherFailures, 0);
}

TEST_F(CleanerTest, NamesAreFoundInDestListWithoutRegardToCase) {
    makeTree(dst, {{"Mixed.TXT", "x"}});
    auto rec = std::make_unique<tfileinfo>();
    rec->action = acDelete;
    // The listing takes ownership of the record below, so the plain pointer for the plan has to be
    // taken before the move.
    tfileinfo* raw = rec.get();
    testkit::listing(e().destList).AddObject("mixed.txt", std::move(rec));
    // The plan spells the name as the disk does, because the disk may tell cases apart. The lookup
    // in destList is the part that must ignore case.
    testkit::plan(r().deleteList).AddObject("Mixed.TXT", raw);
    DeleteAll(s, t.runs);
    EXPECT_FALSE(exists(dst + "Mixed.TXT"));
    EXPECT_EQ(namesOf(e().destList.get()), Lines{});
    EXPECT_EQ(t.port.messages(), Lines{});
}

TEST_F(CleanerTest, SkippedEntryDeletesNothing) {
    makeTree(dst, {{"a.txt", "a"}, {"b.txt", "b"}});
    planDelete(e(), r(), "a.txt");
    planDelete(e(), r(), "b.txt", acDontTouch + 6);
    // The plan for a.txt is an ordinary deletion, so this flag alone keeps that file.
    r().skipApply = true;
    DeleteAll(s, t.runs);
    EXPECT_EQ(listTree(dst), (Lines{"a.txt", "b.txt"}));
    EXPECT_EQ(t.log(), Lines{});
}

TEST_F(CleanerTest, NoPlanOrAnEmptyPlanGivesNoLine) {
    // The first entry has no deleteList at all and the second has an empty one. Neither is an
    // error, and the progress window is still opened and closed once for the whole call.
    const int second = t.addEntry(src, dst);
    t.runs[second].deleteList = std::make_unique<Plan>();
    DeleteAll(s, t.runs);
    EXPECT_EQ(t.log(), Lines{});
    EXPECT_EQ(t.port.events(), (Lines{"progress: Delete... | Deleting...", "progress closed"}));
}

struct ProgressCase {
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores.
    const char* what;
    bool showProgress;
    bool texts;
};

class CleanerProgress : public CleanerTest, public ::testing::WithParamInterface<ProgressCase> {};

// The window opens and closes in both cases. The setting decides whether its text changes for each
// file, and the deletions happen either way.
TEST_P(CleanerProgress, LabelMovesOnlyWithShowProgress) {
    s.settings.ShowProgress = GetParam().showProgress;
    makeTree(dst, {{"a.txt", "a"}, {"b/c.txt", "c"}});
    planDelete(e(), r(), "a.txt");
    planDelete(e(), r(), "b\\c.txt");
    DeleteAll(s, t.runs);
    const Lines texts = GetParam().texts ? Lines{"progress text: Delete file " + dst + "a.txt",
                                                 "progress text: Delete file " + dst + "b/c.txt"}
                                         : Lines{};
    EXPECT_EQ(t.port.events().front(), "progress: Delete... | Deleting...");
    EXPECT_EQ(eventsWith(t.port.events(), "progress text"), texts);
    EXPECT_EQ(t.port.events().back(), "progress closed");
    EXPECT_EQ(s.totals.DeletedCount, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, CleanerProgress,
                         ::testing::Values(ProgressCase{"on", true, true},
                                           ProgressCase{"off", false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(CleanerTest, OnlyTheDestinationIsTouched) {
    makeTree(dst, {{"a.txt", "a"}});
    makeTree(other, {{"a.txt", "a"}});
    // Even with the other destination ticked, the file of the same name there has to survive.
    t.port.setOtherDestChecked(true);
    planDelete(e(), r(), "a.txt");
    DeleteAll(s, t.runs);
    EXPECT_EQ(listTree(dst), Lines{});
    EXPECT_EQ(listTree(other), Lines{"a.txt"});
}

TEST_F(CleanerTest, WithoutShowErrorsFailuresAreOnlyLogged) {
    // Silences the message but not the log line or the failure count.
    s.settings.ShowErrors = false;
    makeTree(dst, {{"ro.txt", "r"}});
    ::chmod((dst + "ro.txt").c_str(), 0444);
    planDelete(e(), r(), "ro.txt");
    DeleteAll(s, t.runs);
    EXPECT_EQ(t.port.messages(), Lines{});
    EXPECT_EQ(t.log(), Lines{"Can't delete file " + dst + "ro.txt"});
    EXPECT_EQ(s.OtherFailures, 1);
}

TEST_F(CleanerTest, FolderOfTheSameNameIsNotDeleted) {
    // A folder now bears the planned file name. It has to stay, and the attempt is logged like any
    // other failed deletion.
    makeDirs(dst + "folder.txt");
    planDelete(e(), r(), "folder.txt");
    DeleteAll(s, t.runs);
    EXPECT_TRUE(exists(dst + "folder.txt"));
    EXPECT_EQ(t.log(), Lines{"Can't delete file " + dst + "folder.txt"});
}

}  // namespace
}  // namespace dorvan
