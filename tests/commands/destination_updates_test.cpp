/*
 * Runs the commands that refresh stored destination listings against a scripted port and real
 * folders, and checks the listings, the busy text, the port's events and the Modified flag. Each
 * of the fixture's three entries starts with a planted listing whose one name exists on no disk,
 * so a rebuilt listing gives itself away by losing that name. The parameterized suite covers the
 * conditions under which a command must return without a trace; the tests after it cover one
 * command's effect at a time. Add-Update merges into a listing instead of replacing it, so its
 * tests compare names and records. The last test builds its own session because it needs a port
 * that keeps the input box's arguments.
 */
#include "commands/destination_updates.h"

#include <gtest/gtest.h>

#include <cctype>

#include <functional>
#include <vector>

#include "ports/differences_table.h"
#include "testkit/case_name.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;

// A record that no scan gives, to tell a listing that was not rescanned.
constexpr int32_t kStaleTime = 12345;

std::unique_ptr<tfileinfo> record(int32_t time, int32_t size) {
    auto rec = std::make_unique<tfileinfo>();
    rec->time = time;
    rec->size = size;
    return rec;
}

// Gives entry i a stored listing holding only "stale.txt".
void storeStaleListing(tslot1& entry, bool listed) {
    // Replacing the whole list drops whatever the entry held before, so a later absence of
    // "stale.txt" can only mean that a command built a new list.
    entry.destList = std::make_unique<Listing>();
    entry.destList->AddObject("stale.txt", record(kStaleTime, 1));
    // The flag is independent of the content: a listing can be marked as read and still be stale,
    // which lets a test see whether a command goes by the flag.
    entry.destListed = listed;
}

bool rescanned(const tslot1& entry) {
    // A null list counts as not rescanned. Add-Update keeps the names already listed, so this
    // stays false for an entry it has scanned; use names() there.
    return entry.destList && entry.destList->IndexOf("stale.txt") < 0;
}

// Names come out in index order, so a comparison with the result checks the listing's order as
// well as its content.
std::vector<std::string> names(const Listing& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.Name(i));
    return out;
}

// Three entries over real trees, each destination holding "d.txt", each listing stale.
class DestinationUpdates : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            testkit::makeTree(work / ("src" + n + "/"), {{"s.txt", "s"}});
            testkit::makeTree(work / ("dst" + n + "/"), {{"d.txt", "dest"}, {"sub/e.txt", "e"}});
            const int at = ts.addEntry(work / ("src" + n + "/"), work / ("dst" + n));
            // Tests reach this entry as entry(i), which relies on addEntry returning 0, 1 and 2 in
            // turn.
            storeStaleListing(ts.session.BackupSet[at], true);
        }
        // Both lists get a selection because the source list's row is used when the destination
        // list has none. A test that wants no selection must clear both.
        ts.port.setSelectedRow(kDestList, 0);
        ts.port.setSelectedRow(kSourceList, 0);
    }
    tslot1& entry(int i) { return ts.session.BackupSet[i]; }

    TestSession ts;
    testkit::TempDir work;
};

// The session is passed to setUp beside the fixture because ts is a protected member, which the
// free lambdas below could not reach through the fixture.
struct GuardCase {
    const char* what;
    std::function<void(DestinationUpdates&, TestSession&)> setUp;
    void (*command)(Session&);
};

// WithParamInterface adds only the parameter; the ::testing::Test base comes in once, through
// DestinationUpdates.
class DestinationUpdateGuards : public DestinationUpdates,
                                public ::testing::WithParamInterface<GuardCase> {};

TEST_P(DestinationUpdateGuards, DoNothingAndSayNothing) {
    const GuardCase& c = GetParam();
    // With the flags left true, "update all" would have nothing to scan and its cases would pass
    // without any guard. This runs before setUp, so that a case can set entry 0's flag again.
    for (int i = 0; i < 3; ++i) entry(i).destListed = false;
    c.setUp(*this, ts);
    // Taken after setUp, so a busy text that the arrangement itself changed is not held against
    // the command.
    const std::string marker = ts.port.busyText();

    c.command(ts.session);

    // The bound is the live count, not 3: after clearSet there is no entry to index.
    for (int i = 0; i < ts.session.BackupSet.Count(); ++i) EXPECT_FALSE(rescanned(entry(i))) << i;
    // The streamed front() is evaluated only when the expectation fails, so it never runs on an
    // empty list.
    EXPECT_TRUE(ts.port.events().empty()) << ts.port.events().front();
    EXPECT_EQ(ts.port.busyText(), marker);
    EXPECT_FALSE(ts.session.Modified);
}

const auto clearSet = [](DestinationUpdates&, TestSession& t) { t.session.BackupSet.Clear(); };
const auto busy = [](DestinationUpdates&, TestSession& t) { t.session.setBusy(true); };
const auto noSelection = [](DestinationUpdates&, TestSession& t) {
    t.port.setSelectedRow(kDestList, -1);
    t.port.setSelectedRow(kSourceList, -1);
};
// Rows 0 to 2 exist, so 3 is the first row past the end. The source list still has row 0 selected,
// and that row must not stand in for a selection that is present but out of range.
const auto selectionPastEnd = [](DestinationUpdates&, TestSession& t) {
    t.port.setSelectedRow(kDestList, 3);
};
const auto noDestination = [](DestinationUpdates&, TestSession& t) {
    t.session.BackupSet[0].destination.clear();
};
// Add-Update also refuses a listing that is not current. Entry 0 is therefore marked as listed
// here and in the lambdas below that start with "listed", so that only the named condition can
// stop the command.
const auto listedButSingle = [](DestinationUpdates&, TestSession& t) {
    t.session.BackupSet[0].destListed = true;
    t.session.BackupSet[0].single = true;
};
const auto listedButBusy = [](DestinationUpdates&, TestSession& t) {
    t.session.BackupSet[0].destListed = true;
    t.session.setBusy(true);
};
const auto listedWithoutDestination = [](DestinationUpdates&, TestSession& t) {
    t.session.BackupSet[0].destListed = true;
    t.session.BackupSet[0].destination.clear();
};
const auto listedNoSelection = [](DestinationUpdates& f, TestSession& t) {
    t.session.BackupSet[0].destListed = true;
    noSelection(f, t);
};
// Leaves entry 0's flag false, as the test body set it; that is the whole condition under test.
const auto notListed = [](DestinationUpdates&, TestSession&) {};

INSTANTIATE_TEST_SUITE_P(
    Commands, DestinationUpdateGuards,
    ::testing::Values(
        GuardCase{"update, empty set", clearSet, UpdateDestination1Click},
        GuardCase{"update, no row selected", noSelection, UpdateDestination1Click},
        GuardCase{"update, row past the set", selectionPastEnd, UpdateDestination1Click},
        GuardCase{"update, no destination", noDestination, UpdateDestination1Click},
        GuardCase{"update, busy", busy, UpdateDestination1Click},
        GuardCase{"update all, empty set", clearSet, UpdateAlldestinations1Click},
        GuardCase{"update all, busy", busy, UpdateAlldestinations1Click},
        GuardCase{"force all, empty set", clearSet, ForceupdateAlldestinations1Click},
        GuardCase{"force all, busy", busy, ForceupdateAlldestinations1Click},
        GuardCase{"add-update, empty set", clearSet, AddUpdateDestination1Click},
        GuardCase{"add-update, no row selected", listedNoSelection, AddUpdateDestination1Click},
        GuardCase{"add-update, listing not current", notListed, AddUpdateDestination1Click},
        GuardCase{"add-update, single file", listedButSingle, AddUpdateDestination1Click},
        GuardCase{"add-update, no destination", listedWithoutDestination,
                  AddUpdateDestination1Click},
        GuardCase{"add-update, busy", listedButBusy, AddUpdateDestination1Click}),
    testkit::caseName<GuardCase>);

TEST_F(DestinationUpdates, UpdateDestinationRescansTheSelectedEntryOnly) {
    // The source list stays on row 0, so a rescan of entry 1 also shows that the destination
    // list's selection comes first.
    ts.port.setSelectedRow(kDestList, 1);

    UpdateDestination1Click(ts.session);

    EXPECT_FALSE(rescanned(entry(0)));
    EXPECT_TRUE(rescanned(entry(1)));
    EXPECT_FALSE(rescanned(entry(2)));
    // Subfolder names are stored with a backslash: sub/e.txt on disk is listed as "sub\e.txt".
    EXPECT_EQ(names(*entry(1).destList), (std::vector<std::string>{"d.txt", "sub\\e.txt"}));
    EXPECT_TRUE(entry(1).destListed);
    EXPECT_TRUE(ts.session.Modified);
    EXPECT_EQ(ts.port.busyText(), kReady);
    EXPECT_TRUE(ts.port.messages().empty());
}

TEST_F(DestinationUpdates, SourceListSelectionStandsInWhenTheDestinationListHasNone) {
    ts.port.setSelectedRow(kDestList, -1);
    ts.port.setSelectedRow(kSourceList, 2);

    UpdateDestination1Click(ts.session);

    EXPECT_FALSE(rescanned(entry(0)));
    EXPECT_TRUE(rescanned(entry(2)));
}

TEST_F(DestinationUpdates, UpdateAllRescansOnlyListingsNotRead) {
    entry(1).destListed = false;

    UpdateAlldestinations1Click(ts.session);

    EXPECT_FALSE(rescanned(entry(0)));
    EXPECT_TRUE(rescanned(entry(1)));
    EXPECT_FALSE(rescanned(entry(2)));
    EXPECT_TRUE(entry(1).destListed);
    EXPECT_TRUE(ts.session.Modified);
    EXPECT_EQ(ts.port.busyText(), kReady);
}

TEST_F(DestinationUpdates, UpdateAllWithEveryListingReadScansNothing) {
    UpdateAlldestinations1Click(ts.session);

    for (int i = 0; i < 3; ++i) EXPECT_FALSE(rescanned(entry(i))) << i;
    EXPECT_FALSE(ts.session.Modified);
    // Unlike the guarded cases, which leave the busy text alone, a run that finds nothing to scan
    // still ends with the ready text.
    EXPECT_EQ(ts.port.busyText(), kReady);
    EXPECT_TRUE(ts.port.events().empty());
}

TEST_F(DestinationUpdates, ForceUpdateAllRescansEveryEntry) {
    // One flag differs from the other two, so the test fails if the forced command skips entries
    // by their flag, whichever way.
    entry(1).destListed = false;

    ForceupdateAlldestinations1Click(ts.session);

    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(rescanned(entry(i))) << i;
        EXPECT_TRUE(entry(i).destListed) << i;
    }
    EXPECT_TRUE(ts.session.Modified);
    EXPECT_EQ(ts.port.busyText(), kReady);
}

TEST_F(DestinationUpdates, TheAllCommandsNameTheFirstEntryWithoutDestination) {
    for (auto command : {UpdateAlldestinations1Click, ForceupdateAlldestinations1Click}) {
        // Both commands share one port, so the first one's message would otherwise be counted
        // again in the second round.
        ts.port.clearEvents();
        for (int i = 0; i < 3; ++i) entry(i).destListed = false;
        entry(1).destination.clear();
        entry(2).destination.clear();

        command(ts.session);

        // The number in the message counts from 1: index 1 gives N2. Entry 2 lacks a destination
        // too but adds no message, and entry 0, which could be scanned, is not, so the
        // destinations are checked before any scan starts.
        EXPECT_EQ(ts.port.messages(),
                  (std::vector<std::string>{"destination path N2 should be filled"}));
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(rescanned(entry(i))) << i;
        EXPECT_EQ(ts.port.busyText(), kReady);
        EXPECT_FALSE(ts.session.Modified);
    }
}

// Add-Update: entry 0's stored listing holds a.txt with a record of its own.
class AddUpdate : public DestinationUpdates {
  protected:
    void SetUp() override {
        // Must come first: it creates the list that the next line adds to.
        DestinationUpdates::SetUp();
        entry(0).destList->AddObject("a.txt", record(777, 3));
    }
    // Gives null for a name that is not listed, hence the ASSERT_NE before some uses. The listing
    // owns the record, so fetch it again after each command.
    const tfileinfo* recordOf(const std::string& name) {
        const int at = entry(0).destList->IndexOf(name);
        return at < 0 ? nullptr : entry(0).destList->Record(at);
    }
};

TEST_F(AddUpdate, AddsOnlyNamesMissingFromTheListing) {
    // A.TXT matches the listed a.txt without regard to case. It holds 8 bytes against the recorded
    // size of 3, so a replaced record would show.
    testkit::makeTree(work / "other/", {{"A.TXT", "12345678"}, {"new/b.txt", "bb"}});
    ts.port.answerInput(work / "other");

    AddUpdateDestination1Click(ts.session);

    EXPECT_EQ(names(*entry(0).destList),
              (std::vector<std::string>{"a.txt", "new\\b.txt", "stale.txt"}));
    ASSERT_NE(recordOf("a.txt"), nullptr);
    EXPECT_EQ(recordOf("a.txt")->time, 777);
    EXPECT_EQ(recordOf("a.txt")->size, 3);
    ASSERT_NE(recordOf("new\\b.txt"), nullptr);
    EXPECT_EQ(recordOf("new\\b.txt")->size, 2);
    EXPECT_EQ(recordOf("stale.txt")->time, kStaleTime);
    EXPECT_TRUE(entry(0).destListed);
    EXPECT_TRUE(ts.session.Modified);  // the added names must not be lost on close
    EXPECT_EQ(ts.port.busyText(), kReady);
    for (int i = 1; i < 3; ++i) EXPECT_FALSE(rescanned(entry(i)));
}

TEST_F(AddUpdate, AsksWithTheEntrysDestinationFilledIn) {
    ts.port.answerInput(std::nullopt);

    AddUpdateDestination1Click(ts.session);

    ASSERT_FALSE(ts.port.events().empty());
    EXPECT_EQ(ts.port.events().front(), "input: Add-Update destination | " + entry(0).destination);
}

// Cancelling the box does not abort the command: the entry's own destination is scanned and its
// missing names, d.txt and sub\e.txt, are added.
TEST_F(AddUpdate, CancelScansTheEntrysOwnDestination) {
    testkit::writeFile(work / "dst0/a.txt", "a different size");
    ts.port.answerInput(std::nullopt);

    AddUpdateDestination1Click(ts.session);

    EXPECT_EQ(names(*entry(0).destList),
              (std::vector<std::string>{"a.txt", "d.txt", "stale.txt", "sub\\e.txt"}));
    EXPECT_EQ(recordOf("a.txt")->time, 777);
    EXPECT_EQ(recordOf("stale.txt")->time, kStaleTime);
}

TEST_F(AddUpdate, AnEmptyOrMissingPathAddsNothing) {
    // An empty answer is not the same as a cancelled box: it adds nothing, while cancelling falls
    // back to the entry's destination. Both rounds can share one listing because neither changes
    // it.
    for (const std::string& answer : {std::string(), work / "missing"}) {
        ts.port.answerInput(answer);

        AddUpdateDestination1Click(ts.session);

        EXPECT_EQ(names(*entry(0).destList), (std::vector<std::string>{"a.txt", "stale.txt"}))
            << answer;
        EXPECT_FALSE(ts.session.Modified);
        EXPECT_EQ(ts.port.busyText(), kReady);
    }
}

// The input box's prompt and length, which the scripted port does not record.
class RecordingPort : public ScriptedPort {
  public:
    std::string inputBox(const std::string& caption, const std::string& prompt,
                         const std::string& value, int maxLength) override {
        seen = {caption, prompt, value, std::to_string(maxLength)};
        // Passing the call on uses up the scripted reply, which the unusedReplies check below
        // depends on.
        return ScriptedPort::inputBox(caption, prompt, value, maxLength);
    }
    std::vector<std::string> seen;
};

TEST(AddUpdateDialog, PromptsWithCaptionTextAndLength) {
    testkit::TempDir work;
    testkit::makeDirs(work / "dst");
    RecordingPort port;
    Session session(port);
    session.log.LogFileName = work / "dorvan.log";
    session.BackupSet.add("x", work / "src/", work / "dst", "", false);
    // Add-Update needs a listing marked as current, a destination and a selected row before it
    // asks, so these lines supply the least that gets it to the input box.
    session.BackupSet[0].destList = std::make_unique<Listing>();
    session.BackupSet[0].destListed = true;
    port.setSelectedRow(kDestList, 0);
    port.answerInput(std::nullopt);

    AddUpdateDestination1Click(session);

    EXPECT_EQ(port.seen, (std::vector<std::string>{
                             "Add-Update destination",
                             "This add files from the path to backup set.\renter the path",
                             work / "dst", "255"}));
    EXPECT_TRUE(port.failures().empty());
    EXPECT_EQ(port.unusedReplies(), 0u);
}

}  // namespace
}  // namespace dorvan
