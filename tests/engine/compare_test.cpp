/*
 * Runs Compare on a source and a destination listing and checks the copyList it builds, the action
 * set on each record, the totals, the log and the question about newer files. Most cases sit in
 * one table: files are made with a chosen size, time and mode, both trees are scanned, the options
 * are set and Compare runs once. The order matters, since Compare works from the listings and not
 * from the disk. The remaining tests cover name order, empty or absent lists, repeated calls,
 * mixed collators and the exact wording of the question.
 */
#include "engine/compare.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "scan_fixture.h"

namespace dorvan {
namespace {

using testkit::itemNames;
using testkit::kBaseTime;
using testkit::only;
using testkit::writeFile;
using Lines = std::vector<std::string>;

constexpr const char* kNewerCaption = "file on Destination is newer than on Source";

// One side of a case: the file's name, contents, last-write time (seconds after
// kBaseTime) and mode; no name means the file is absent.
struct Side {
    const char* name = "f.txt";
    const char* content = "abc";
    // Negative is older: -60 gives a file one minute older than one left at 0.
    int offset = 0;
    mode_t mode = 0644;
};

struct CompareCase {
    const char* what;
    Side src{};
    std::optional<Side> dst{};
    // When false, a difference in mode alone plans nothing.
    bool checkAttr = true;
    // As the cases below show, 0 asks, 1 leaves the file alone, 2 overwrites it and 3 copies it
    // back to the source. Values outside that range, such as 4 and -1, plan nothing.
    int newerFile = 2;
    // Suppresses the question: with newerFile 0 nothing is asked and nothing is planned. A fixed
    // choice such as 2 is still planned as usual.
    bool compareOnly = false;
    // 3 leaves the file alone, 4 overwrites, 5 copies to the source, and 2 stands for a closed
    // window, which also leaves the file alone.
    std::optional<int> answer{};      // the newer-file question is asked and answered so
    std::optional<uint8_t> action{};  // planned with this code; none: not listed
    int newCount = 0;
    int updatedCount = 0;
    Lines lines{};  // logged between "compare begin" and "compare end"
};
// GoogleTest finds this function by argument type and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.what;
}

// The trees, the session, the options and scanBoth come from TwoTrees. As the first base it is
// built before the test part and destroyed after it.
class CompareTest : public testkit::TwoTrees, public ::testing::Test {
  protected:
    // The root must end in a slash, because the name is simply appended. A failed assertion leaves
    // this helper but not the test that called it.
    void make(const std::string& root, const Side& side) {
        const std::string path = root + side.name;
        writeFile(path, side.content, kBaseTime + side.offset);
        // Done after writing, since a file that is already 0444 could not be opened for writing by
        // an ordinary user. An explicit chmod also gives the exact mode whatever the umask is.
        ASSERT_EQ(::chmod(path.c_str(), side.mode), 0);
    }
};

class CompareCases : public CompareTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareCases, PlansEachSourceFileByItsDestinationCopy) {
    const CompareCase& c = GetParam();
    make(src, c.src);
    if (c.dst) make(dst, *c.dst);
    // Has to follow the creation of the files, because the listings made here are all that Compare
    // sees of them.
    scanBoth();
    s.settings.CheckAttr = c.checkAttr;
    options.NewerFile = c.newerFile;
    options.CompareOnly = c.compareOnly;
    // Queued beforehand, since the question is put and answered inside the call to Compare.
    if (c.answer) t.port.answerQuestion(*c.answer);

    Compare(s, options, entry, r());

    // A plan exists even when nothing is to be copied. The check stops the test before the pointer
    // is dereferenced.
    ASSERT_NE(r().copyList, nullptr);
    const Plan& plan = *r().copyList;
    if (c.action) {
        // Fatal, so that Record(0) is not read from an empty plan.
        ASSERT_EQ(itemNames(&plan), Lines{c.src.name});
        EXPECT_EQ(plan.Record(0)->action, *c.action);
        // The plan points at the source's own record, also for a copy toward the source.
        EXPECT_EQ(plan.Record(0), e().sourceList->Record(0));
    } else {
        EXPECT_EQ(itemNames(&plan), Lines{});
    }
    EXPECT_EQ(s.totals.NewCount, c.newCount);
    EXPECT_EQ(s.totals.UpdatedCount, c.updatedCount);
    // The two frame lines are logged in every case, with the case's own lines between them.
    Lines expected = {"compare begin"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    expected.push_back("compare end");
    EXPECT_EQ(t.log(), expected);
    // A case without an answer also proves that no question was put, because the expected list is
    // then empty.
    const Lines asked = c.answer ? Lines{std::string("question: ") + kNewerCaption + " | file \"" +
                                         c.src.name + "\". What do you wish?"}
                                 : Lines{};
    EXPECT_EQ(only(t.port.events(), "question"), asked);
}

// These describe the destination side, set against a source file at offset 0. A minute is far
// outside the two seconds within which times count as equal.
const Side kOlder{"f.txt", "abc", -60};
const Side kNewer{"f.txt", "abc", 60};
const Side kSame{};
const Side kReadOnly{"f.txt", "abc", 0, 0444};

// Time is weighed first, then size, then attributes. A destination 60 seconds newer is left alone
// under newerFile 1 even if its size differs (3 bytes against 6). With equal times, 4 bytes
// against 3 gives acUpdated even though the mode differs too, and acAttrChanged appears when the
// mode is the one difference. A source 1 second newer with the same size counts as unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareCases,
    ::testing::Values(
        CompareCase{.what = "new_on_source",
                    .src = kSame,
                    .dst = std::nullopt,
                    .action = acNew,
                    .newCount = 1,
                    .lines = {"new file on source f.txt"}},
        CompareCase{.what = "unchanged", .src = kSame, .dst = kSame},
        CompareCase{.what = "other_attributes_checked",
                    .src = kSame,
                    .dst = kReadOnly,
                    .action = acAttrChanged,
                    .updatedCount = 1,
                    .lines = {"changed file on source (attr)f.txt"}},
        CompareCase{.what = "other_attributes_unchecked",
                    .src = kSame,
                    .dst = kReadOnly,
                    .checkAttr = false},
        CompareCase{.what = "same_time_other_size_whatever_the_attributes",
                    .src = {"f.txt", "abcd"},
                    .dst = kReadOnly,
                    .action = acUpdated,
                    .updatedCount = 1,
                    .lines = {"changed file on source f.txt"}},
        CompareCase{.what = "same_time_other_size_unchecked",
                    .src = {"f.txt", "abcd"},
                    .dst = kReadOnly,
                    .checkAttr = false,
                    .action = acUpdated,
                    .updatedCount = 1,
                    .lines = {"changed file on source f.txt"}},
        CompareCase{.what = "source_newer",
                    .src = kSame,
                    .dst = kOlder,
                    .action = acUpdated,
                    .updatedCount = 1,
                    .lines = {"changed file on source f.txt"}},
        CompareCase{.what = "source_newer_and_larger",
                    .src = {"f.txt", "abcdef"},
                    .dst = kOlder,
                    .newerFile = 1,
                    .action = acUpdated,
                    .updatedCount = 1,
                    .lines = {"changed file on source f.txt"}},
        CompareCase{
            .what = "within_two_seconds_is_unchanged", .src = {"f.txt", "abc", 1}, .dst = kSame},
        CompareCase{.what = "dest_newer_dont_touch", .src = kSame, .dst = kNewer, .newerFile = 1},
        CompareCase{.what = "dest_newer_and_smaller_dont_touch",
                    .src = {"f.txt", "abcdef"},
                    .dst = kNewer,
                    .newerFile = 1},
        CompareCase{.what = "dest_newer_overwrite",
                    .src = kSame,
                    .dst = kNewer,
                    .newerFile = 2,
                    .action = acOverwrite,
                    .updatedCount = 1,
                    .lines = {"file on dest is newer than on source (overwrite) f.txt"}},
        CompareCase{.what = "dest_newer_copy_to_source",
                    .src = kSame,
                    .dst = kNewer,
                    .newerFile = 3,
                    .action = acCopyToSource,
                    .updatedCount = 1,
                    .lines = {"file on dest is newer than on source (copy to source) f.txt"}},
        CompareCase{.what = "dest_newer_overwrite_while_only_comparing",
                    .src = kSame,
                    .dst = kNewer,
                    .newerFile = 2,
                    .compareOnly = true,
                    .action = acOverwrite,
                    .updatedCount = 1,
                    .lines = {"file on dest is newer than on source (overwrite) f.txt"}},
        CompareCase{.what = "ask_answered_overwrite",
                    .src = kSame,
                    .dst = kNewer,
                    .newerFile = 0,
                    .answer = 4,
                    .action = acOverwrite,
                    .updatedCount = 1,
                    .lines = {"file on dest is newer than on source (overwrite) f.txt"}},
        CompareCase{.what = "ask_answered_copy_to_source",
                    .src = kSame,
                    .dst = kNewer,
                    .newerFile = 0,
                    .answer = 5,
                    .action = acCopyToSource,
                    .updatedCount = 1,
                    .lines = {"file on dest is newer than on source (copy to source) f.txt"}},
        CompareCase{.what = "ask_answered_dont_touch",
                    .src = kSame,
                    .dst = kNewer,
                    .newerFile = 0,
                    .answer = 3},
        CompareCase{.what = "ask_closed", .src = kSame, .dst = kNewer, .newerFile = 0, .answer = 2},
        CompareCase{.what = "ask_while_only_comparing",
                    .src = kSame,
                    .dst = kNewer,
                    .newerFile = 0,
                    .compareOnly = true},
        CompareCase{
            .what = "newer_file_out_of_range_above", .src = kSame, .dst = kNewer, .newerFile = 4},
        CompareCase{
            .what = "newer_file_out_of_range_below", .src = kSame, .dst = kNewer, .newerFile = -1},
        CompareCase{.what = "names_differing_in_case_are_one_file",
                    .src = {"SRC.TXT"},
                    .dst = Side{"src.txt"}},
        CompareCase{.what = "names_differing_in_case_changed",
                    .src = {"SRC.TXT", "abcd"},
                    .dst = Side{"src.txt"},
                    .action = acUpdated,
                    .updatedCount = 1,
                    .lines = {"changed file on source SRC.TXT"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CompareTest, PlansFollowNameOrderAndCountEveryDecision) {
    // Each file contains its own name, so the copy of same.txt written below matches it in size as
    // well as in time.
    for (const char* f : {"d.txt", "B.txt", "a.txt", "Sub/c.txt", "same.txt"})
        writeFile(src + f, f, kBaseTime);
    writeFile(dst + "b.txt", "older", kBaseTime - 60);
    writeFile(dst + "SUB/C.TXT", "newer", kBaseTime + 60);
    writeFile(dst + "same.txt", "same.txt", kBaseTime);
    writeFile(dst + "dest_only.txt", "x", kBaseTime);
    scanBoth();
    Compare(s, options, entry, r());
    const Plan& plan = *r().copyList;
    // Capital B sorts between a and d, so the order ignores case. Plan names keep the source's
    // spelling and use a backslash, while the log shows Sub/c.txt with a slash.
    EXPECT_EQ(itemNames(&plan), (Lines{"a.txt", "B.txt", "d.txt", "Sub\\c.txt"}));
    std::vector<int> actions;
    for (int k = 0; k < plan.Count(); ++k) actions.push_back(plan.Record(k)->action);
    EXPECT_EQ(actions, (std::vector<int>{acNew, acUpdated, acNew, acOverwrite}));
    EXPECT_EQ(s.totals.NewCount, 2);
    EXPECT_EQ(s.totals.UpdatedCount, 2);
    EXPECT_EQ(t.log(),
              (Lines{"compare begin", "new file on source a.txt", "changed file on source B.txt",
                     "new file on source d.txt",
                     "file on dest is newer than on source (overwrite) Sub/c.txt", "compare end"}));
}

TEST_F(CompareTest, AnEmptySourceGivesAnEmptyPlan) {
    // A file that exists only on the destination is no concern of the copy plan.
    writeFile(dst + "a.txt", "a");
    scanBoth();
    Compare(s, options, entry, r());
    ASSERT_NE(r().copyList, nullptr);
    EXPECT_EQ(r().copyList->Count(), 0);
    EXPECT_EQ(s.totals.NewCount + s.totals.UpdatedCount, 0);
    EXPECT_EQ(t.log(), (Lines{"compare begin", "compare end"}));
}

TEST_F(CompareTest, ADestinationNeverListedCountsAsEmpty) {
    writeFile(src + "a.txt", "a");
    writeFile(dst + "a.txt", "a");
    // Scans one side only, so destList stays null. The copy of a.txt on disk goes unseen and the
    // file is planned as new.
    ScanSource(s, entry, r());
    ASSERT_EQ(e().destList, nullptr);
    Compare(s, options, entry, r());
    EXPECT_EQ(itemNames(r().copyList.get()), Lines{"a.txt"});
    EXPECT_EQ(r().copyList->Record(0)->action, acNew);
    EXPECT_EQ(s.totals.NewCount, 1);
}

TEST_F(CompareTest, EachCallMakesANewPlan) {
    writeFile(src + "a.txt", "a", kBaseTime);
    scanBoth();
    Compare(s, options, entry, r());
    ASSERT_EQ(itemNames(r().copyList.get()), Lines{"a.txt"});
    writeFile(dst + "a.txt", "a", kBaseTime + 60);
    options.NewerFile = 1;
    // Brings the new destination file into destList. The source is not scanned again, so its
    // record is used for a second comparison.
    RecheckDest(s, entry, r());
    Compare(s, options, entry, r());
    // With newerFile 1 the newer copy is left alone. Had the second call added to the old plan,
    // a.txt from the first would still be there.
    EXPECT_EQ(itemNames(r().copyList.get()), Lines{});
}

// Listings made with another collator than the one of the other list are still matched
// by name.
TEST_F(CompareTest, ListingsOfDifferentCollatorsAreMatchedByName) {
    // The list made with this collator belongs to the fixture and would outlive this local
    // variable, which is why the test empties it before returning.
    const platform::NameCollator german("de_DE");
    e().sourceList = std::make_unique<Listing>(german);
    e().destList = std::make_unique<Listing>();
    for (const char* n : {"a.txt", "B.txt", "c.txt"}) {
        auto rec = std::make_unique<tfileinfo>();
        // Equal times on both sides make a.txt and c.txt unchanged, so B.txt remains as the one
        // name without a partner.
        rec->time = 100;
        e().sourceList->AddObject(n, std::move(rec));
    }
    for (const char* n : {"A.TXT", "c.txt"}) {
        auto rec = std::make_unique<tfileinfo>();
        rec->time = 100;
        e().destList->AddObject(n, std::move(rec));
    }
    Compare(s, options, entry, r());
    EXPECT_EQ(itemNames(r().copyList.get()), Lines{"B.txt"});
    // The lists go before the collator they were made with.
    t.runs.clear();
    e().sourceList.reset();
}

// Builds its session by hand, with records put straight into the lists. The folders /src/ and
// /dst/ are never opened, since Compare needs only the listings.
TEST(CompareQuestion, AsksWithTheCaptionTextAndButtonsOfTheNewerFileWindow) {
    testkit::TempDir dir;
    ScriptedPort port;
    Session s(port);
    s.log.LogFileName = dir / "dorvan.log";
    RunOptions options;
    options.NewerFile = 0;
    const int i = s.BackupSet.add("x", "/src/", "/dst/", "", false);
    tslot1& e = s.BackupSet[i];
    e.sourceList = std::make_unique<Listing>();
    e.destList = std::make_unique<Listing>();
    e.sourceList->AddObject("Sub\\report.doc", std::make_unique<tfileinfo>());
    auto newer = std::make_unique<tfileinfo>();
    // The source record keeps its default time, and a value of 1 is enough here to count as newer.
    newer->time = 1;
    e.destList->AddObject("sub\\Report.doc", std::move(newer));
    port.answerQuestion(5);
    SetRun run(s.BackupSet);
    Compare(s, options, i, run[i]);
    ASSERT_EQ(port.questions().size(), 1u);
    const Question& q = port.questions()[0];
    EXPECT_EQ(q.caption, kNewerCaption);
    // The question uses the source's spelling of the name, with a slash, although the destination
    // spells it differently.
    EXPECT_EQ(q.text, "file \"Sub/report.doc\". What do you wish?");
    // The buttons stand in the order of the answers: button 0 is answer 3, button 1 is answer 4
    // and button 2 is answer 5.
    EXPECT_EQ(q.buttons[0], "Don't touch");
    EXPECT_EQ(q.buttons[1], "Overwrite");
    EXPECT_EQ(q.buttons[2], "Copy to source");
    EXPECT_EQ(run[i].copyList->Record(0)->action, acCopyToSource);
    // Shows that the queued answer was really consumed by a question.
    EXPECT_EQ(port.unusedReplies(), 0u);
    EXPECT_TRUE(port.failures().empty());
}

}  // namespace
}  // namespace dorvan
