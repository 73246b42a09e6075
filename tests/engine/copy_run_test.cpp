/*
 * Runs CopyAll over entries built in a temporary tree and checks what it leaves behind: files on
 * disk, counters in the session, log lines and the events sent to the port. A test first adds
 * entries with planned items, then adjusts settings, options or run flags, and calls CopyAll last,
 * since the plan lists and the session are its input. The session, the port and the per-entry runs
 * are shared through one fixture, so an entry's index selects both its BackupSet slot and its run.
 */
#include "engine/copy_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plan_fixture.h"
#include "testkit/small_disk.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::eventsWith;
using testkit::exists;
using testkit::listTree;
using testkit::makeDirs;
using testkit::makeTree;
using testkit::namesOf;
using testkit::planCopy;
using testkit::readFile;
using Lines = std::vector<std::string>;

class CopyRunTest : public ::testing::Test {
  protected:
    // Adds an entry with its own source, destination and other destination folders, the
    // source holding the named files, each planned with its code.
    int addEntry(const std::string& tag, const std::vector<std::pair<std::string, uint8_t>>& items,
                 bool withOther = false) {
        // The tag keeps the folders of several entries apart within one temporary tree, so a test
        // that adds two entries needs two different tags.
        const std::string src = t.dir / (tag + "/src/"), dst = t.dir / (tag + "/dst/");
        const std::string other = withOther ? t.dir / (tag + "/other/") : std::string();
        makeDirs(src);
        makeDirs(dst);
        if (withOther) makeDirs(other);
        const int i = t.addEntry(src, dst, other);
        for (const auto& [name, action] : items) {
            // The content names both entry and file, so a copy taken from the wrong entry shows:
            // c.txt of entry "two" holds "two c.txt".
            testkit::writeFile(platform::joinNative(src, name), tag + " " + name);
            planCopy(s.BackupSet[i], t.runs[i], name, action);
        }
        return i;
    }
    std::string dst(int i) { return s.BackupSet[i].destination; }

    // Must stay declared before s, which binds to its session; members are initialized in
    // declaration order.
    testkit::TestSession t;
    Session& s = t.session;
    RunOptions options;
};

TEST_F(CopyRunTest, ProgressWindowCountsOverTheWholeRun) {
    addEntry("one", {{"a.txt", acNew}});
    addEntry("two", {{"b.txt", acNew}, {"c.txt", acUpdated}});
    CopyAll(s, options, t.runs, false);
    EXPECT_EQ(t.port.events().front(), "progress: Copy... | Copying...");
    // The percentage counts the items before the current one over the total of all entries,
    // rounded down: with three items 0/3, 1/3 and 2/3 give 0, 33 and 66. It does not restart at
    // the second entry.
    EXPECT_EQ(eventsWith(t.port.events(), "progress text"),
              (Lines{"progress text: 0% - a.txt", "progress text: 33% - b.txt",
                     "progress text: 66% - c.txt"}));
    EXPECT_EQ(t.port.events().back(), "progress closed");
    EXPECT_EQ(s.CopyTotal, 3);
    EXPECT_EQ(s.totals.CopiedCount, 3);
    EXPECT_EQ(readFile(dst(1) + "c.txt"), "two c.txt");
    EXPECT_EQ(namesOf(s.BackupSet[1].destList.get()), (Lines{"b.txt", "c.txt"}));
}

TEST_F(CopyRunTest, NothingToCopyStillOpensAndClosesItsProgress) {
    CopyAll(s, options, t.runs, false);
    EXPECT_EQ(s.CopyTotal, 0);
    EXPECT_EQ(t.port.events(), (Lines{"progress: Copy... | Copying...", "progress closed"}));
    EXPECT_EQ(t.port.messages(), Lines{});
}

TEST_F(CopyRunTest, DontTouchItemsArePrunedFromTheEnd) {
    const int mixed =
        addEntry("mixed", {{"a.txt", acDontTouch}, {"b.txt", acNew}, {"c.txt", acDontTouch}});
    const int marked = addEntry("marked", {{"x.txt", acDontTouch}, {"y.txt", acDontTouch}});
    CopyAll(s, options, t.runs, false);
    // Entries are pruned in their order, but the items within one from last to first, so c.txt
    // goes before a.txt. Of five planned items four are removed, which leaves a CopyTotal of 1.
    EXPECT_EQ(t.logWith("remove from copy list "),
              (Lines{"remove from copy list c.txt", "remove from copy list a.txt",
                     "remove from copy list y.txt", "remove from copy list x.txt"}));
    EXPECT_EQ(s.CopyTotal, 1);
    EXPECT_EQ(namesOf(t.runs[mixed].copyList.get()), Lines{"b.txt"});
    EXPECT_EQ(namesOf(t.runs[marked].copyList.get()), Lines{});
    EXPECT_EQ(listTree(dst(mixed)), Lines{"b.txt"});
    EXPECT_EQ(listTree(dst(marked)), Lines{});
    EXPECT_EQ(s.BackupSet[mixed].sourceList->Count(), 3) << "records stay with their listing";
}

TEST_F(CopyRunTest, SkippedEntryIsNeitherPrunedNorCountedNorCopied) {
    const int skipped = addEntry("skipped", {{"a.txt", acDontTouch}, {"b.txt", acNew}});
    addEntry("done", {{"c.txt", acNew}});
    // Set after planning, so the copy list is filled and still holds a.txt, which pruning would
    // otherwise have removed. The total of 1 is c.txt of the other entry.
    t.runs[skipped].skipApply = true;
    CopyAll(s, options, t.runs, false);
    EXPECT_EQ(t.logWith("remove from copy list "), Lines{});
    EXPECT_EQ(namesOf(t.runs[skipped].copyList.get()), (Lines{"a.txt", "b.txt"}));
    EXPECT_EQ(s.CopyTotal, 1);
    EXPECT_EQ(listTree(dst(skipped)), Lines{});
    EXPECT_EQ(s.totals.CopiedCount, 1);
}

// One combination of the conditions for the other destination; ticked is passed as the last
// argument of CopyAll, and toOther is the expected outcome.
struct OtherCase {
    const char* what;
    bool ticked;
    const char* other;  // "*": the entry's own other folder
    bool synchronizing;
    bool toOther;
};

class CopyRunOther : public CopyRunTest, public ::testing::WithParamInterface<OtherCase> {};

TEST_P(CopyRunOther, OtherDestinationOnlyWhenTickedSetAndNotSynchronizing) {
    const OtherCase& c = GetParam();
    const int i = addEntry("e", {{"sub\\f.txt", acNew}}, true);
    tslot1& e = s.BackupSet[i];
    // Both paths are taken before the case may overwrite adestination, so the check below still
    // looks into the real other folder when the setting is empty or blank.
    const std::string own = e.destination, otherDir = e.adestination;
    if (std::string(c.other) != "*") e.adestination = c.other;
    options.Synchronizing = c.synchronizing;
    CopyAll(s, options, t.runs, c.ticked);
    // Copying to the other folder must not leave the entry's own destination changed.
    EXPECT_EQ(e.destination, own);
    EXPECT_EQ(listTree(own), c.toOther ? Lines{} : Lines{"sub/f.txt"});
    EXPECT_EQ(listTree(otherDir), c.toOther ? Lines{"sub/f.txt"} : Lines{});
    const std::string root = c.toOther ? otherDir : own;
    // Listing names separate folders with a backslash, while paths on disk use a slash:
    // "sub\\f.txt" in the plan becomes sub/f.txt in the log.
    EXPECT_EQ(t.logWith("copy file "),
              Lines{"copy file " + t.dir / "e/src/sub/f.txt" + " to " + root + "sub/f.txt"});
    EXPECT_EQ(namesOf(e.destList.get()), Lines{"sub\\f.txt"}) << "recorded in the entry's own list";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyRunOther,
    ::testing::Values(OtherCase{"ticked", true, "*", false, true},
                      OtherCase{"not_ticked", false, "*", false, false},
                      OtherCase{"ticked_but_empty", true, "", false, false},
                      OtherCase{"ticked_but_blank", true, " \t ", false, false},
                      OtherCase{"ticked_while_synchronizing", true, "*", true, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CopyRunTest, AbortOnAFullDiskStopsTheLaterEntries) {
    if (!testkit::canMount()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    s.settings.CheckFree = true;
    std::vector<int> entries;
    entries.push_back(addEntry("e1", {{"a.txt", acNew}}));
    // This is the path addEntry gives e2 as its destination. The small disk is mounted and filled
    // there first, so that e2 alone meets a full disk while the other entries have room.
    const std::string full = t.dir / "e2/dst/";
    testkit::SmallDisk disk(full);
    ASSERT_TRUE(disk.mounted());
    disk.fill();
    entries.push_back(addEntry("e2", {{"b.txt", acNew}, {"c.txt", acNew}}));
    for (const char* tag : {"e3", "e4", "e5"}) entries.push_back(addEntry(tag, {{"d.txt", acNew}}));
    // The answer has to be in place before the run, which asks when b.txt finds no room.
    t.port.answerConfirm(Answer::Abort);
    CopyAll(s, options, t.runs, false);
    // After the abort the count stands at -1. Only a.txt was copied, b.txt is the one error, and
    // c.txt of the same entry is not tried, so it adds no second error.
    EXPECT_EQ(s.DiskFullCount, -1);
    EXPECT_EQ(s.totals.CopiedCount, 1);
    EXPECT_EQ(s.totals.ErrorCount, 1);
    EXPECT_EQ(listTree(dst(entries[0])), Lines{"a.txt"});
    EXPECT_EQ(listTree(full), Lines{"filler"});
    // Indexes 2 to 4 are e3, e4 and e5, whose destinations have room; they stay empty because the
    // abort ends the whole run, not just e2.
    for (int k = 2; k < 5; ++k) EXPECT_EQ(listTree(dst(entries[k])), Lines{}) << k;
    EXPECT_EQ(t.logWith("copy file ").size(), 1u);
    EXPECT_EQ(t.logWith("error copy file ").size(), 1u);
    EXPECT_EQ(t.port.events().back(), "progress closed");
}

TEST_F(CopyRunTest, WithNTCopyTheRunStillCopies) {
    s.settings.NTCopy = true;
    addEntry("e", {{"a.txt", acNew}});
    CopyAll(s, options, t.runs, false);
    EXPECT_EQ(t.port.messages(), Lines{}) << "nothing to enable here, so nothing to report";
    EXPECT_EQ(s.totals.CopiedCount, 1);
}

}  // namespace
}  // namespace dorvan
