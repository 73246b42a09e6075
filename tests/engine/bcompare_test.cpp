/*
 * Checks how BCompare treats files that a destination has and its source lacks: left alone,
 * planned for deletion, planned to be copied back, or asked about, as ExistFile selects. The usual
 * path is to scan both sides, run Compare to plan the source's files, then run BCompare, which
 * merges copies back into that same plan and puts deletions in a separate one. A source that could
 * not be read completely blocks both, since a file absent from its listing may still exist. The
 * tests check the plans, totals, log lines and questions together.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/compare.h"
#include "scan_fixture.h"
#include "testkit/run_unprivileged.h"

namespace dorvan {
namespace {

using testkit::itemNames;
using testkit::kBaseTime;
using testkit::makeDirs;
using testkit::only;
using testkit::openUp;
using testkit::runUnprivileged;
using testkit::writeFile;
using Lines = std::vector<std::string>;

// Expected by the table-driven test and by the direct question test, so both hold the window to
// one wording.
constexpr const char* kDestOnlyCaption = "file exists on Destination but not on Source";

class BCompareTest : public testkit::TwoTrees, public ::testing::Test {
  protected:
    // The source holds b.txt and data.txt; the destination a.txt, c.txt and DATA.TXT, so
    // a.txt and c.txt are found on the destination only, on both sides of the new b.txt.
    void makeTrees() {
        writeFile(src + "data.txt", "d", kBaseTime);
        writeFile(src + "b.txt", "b", kBaseTime);
        writeFile(dst + "DATA.TXT", "d", kBaseTime);
        writeFile(dst + "a.txt", "a", kBaseTime);
        writeFile(dst + "c.txt", "c", kBaseTime);
    }
    // Both comparisons, as Synchronize runs them; the log then holds only BCompare's lines.
    void compareBoth() {
        // The order matters: Compare needs both listings, and BCompare adds to the plan Compare
        // has made. Clearing the log between them lets tests match the whole log exactly.
        scanBoth();
        Compare(s, options, entry, r());
        t.clearLog();
        BCompare(s, options, entry, r());
    }
    // The names planned with the action, in plan order, each checked to be the destination
    // listing's own record.
    Lines planned(const Plan* plan, uint8_t action) {
        Lines out;
        if (!plan) return out;
        for (int k = 0; k < plan->Count(); ++k) {
            // The copy plan mixes Compare's new source files with the copies back, so only the
            // requested action is collected.
            if (plan->Record(k)->action != action) continue;
            out.emplace_back(plan->Name(k));
            const int d = e().destList->IndexOf(plan->Name(k));
            // Pointers are compared, not contents: a record equal in value but not owned by the
            // destination listing would fail.
            EXPECT_TRUE(d >= 0 && e().destList->Record(d) == plan->Record(k)) << plan->Name(k);
        }
        return out;
    }
};

// A row states only what departs from the defaults; a row with no lists expects nothing planned,
// logged or asked.
struct DestOnlyCase {
    // Also serves as the generated test name, so it may hold only letters, digits and underscores
    // and must be unique in the table.
    const char* what;
    int existFile{};
    bool compareOnly = false;
    std::vector<int> answers{};  // for a.txt, then c.txt
    Lines copied{};
    Lines deleted{};
    Lines lines{};  // logged between "bcompare begin" and "bcompare end"
};
// GoogleTest finds this by argument-dependent lookup and prints the case by its name in failure
// messages.
void PrintTo(const DestOnlyCase& c, std::ostream* os) {
    *os << c.what;
}

class DestOnlyCases : public BCompareTest, public ::testing::WithParamInterface<DestOnlyCase> {};

TEST_P(DestOnlyCases, PlansFilesFoundOnlyOnTheDestinationByExistFile) {
    const DestOnlyCase& c = GetParam();
    makeTrees();
    s.settings.ExistFile = c.existFile;
    options.CompareOnly = c.compareOnly;
    // Replies are queued before the comparison and used in turn, the first for a.txt and the
    // second for c.txt.
    for (int a : c.answers) t.port.answerQuestion(a);

    compareBoth();

    EXPECT_EQ(planned(r().copyList.get(), acNewToSource), c.copied);
    // Compare's own plan stays, merged in name order with the copies back.
    Lines all = c.copied;
    // b.txt is new on the source and is planned whatever ExistFile says. With a.txt and c.txt
    // copied back, the sorted plan is a.txt, b.txt, c.txt.
    all.push_back("b.txt");
    std::sort(all.begin(), all.end());
    EXPECT_EQ(itemNames(r().copyList.get()), all);
    if (c.deleted.empty()) {
        // With nothing to delete the list stays null instead of being created empty.
        EXPECT_EQ(r().deleteList, nullptr);
    } else {
        EXPECT_EQ(planned(r().deleteList.get(), acDelete), c.deleted);
        EXPECT_EQ(itemNames(r().deleteList.get()), c.deleted);
    }
    // The 1 is b.txt; copies back count as new too, so copy_to_source gives 3.
    EXPECT_EQ(s.totals.NewCount, 1 + static_cast<int>(c.copied.size()));
    EXPECT_EQ(s.totals.DeleteCount, static_cast<int>(c.deleted.size()));
    Lines expected = {"bcompare begin"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    expected.push_back("bcompare end");
    EXPECT_EQ(t.log(), expected);
    Lines asked;
    // One question is expected per queued answer. A row with ExistFile 0 and no answers, as when
    // only comparing, thus demands that no question is asked.
    for (size_t k = 0; k < c.answers.size(); ++k)
        asked.push_back(std::string("question: ") + kDestOnlyCaption + " | file \"" +
                        (k == 0 ? "a.txt" : "c.txt") + "\". What do you wish?");
    EXPECT_EQ(only(t.port.events(), "question"), asked);
}

// Answer 5 copies back, 4 deletes, and 3 or 2 leaves the file alone. CompareOnly silences the
// question but not the planning: delete_while_only_comparing still lists both files. Values
// outside 0 to 3 act like 1 and touch nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DestOnlyCases,
    ::testing::Values(
        DestOnlyCase{.what = "dont_touch", .existFile = 1},
        DestOnlyCase{.what = "delete",
                     .existFile = 2,
                     .deleted = {"a.txt", "c.txt"},
                     .lines = {"new file on destination to delete a.txt",
                               "new file on destination to delete c.txt"}},
        DestOnlyCase{.what = "copy_to_source",
                     .existFile = 3,
                     .copied = {"a.txt", "c.txt"},
                     .lines = {"new file on destination a.txt", "new file on destination c.txt"}},
        DestOnlyCase{
            .what = "ask_copy_then_delete",
            .existFile = 0,
            .answers = {5, 4},
            .copied = {"a.txt"},
            .deleted = {"c.txt"},
            .lines = {"new file on destination a.txt", "new file on destination to delete c.txt"}},
        DestOnlyCase{.what = "ask_dont_touch_then_closed", .existFile = 0, .answers = {3, 2}},
        DestOnlyCase{.what = "ask_while_only_comparing", .existFile = 0, .compareOnly = true},
        DestOnlyCase{.what = "delete_while_only_comparing",
                     .existFile = 2,
                     .compareOnly = true,
                     .deleted = {"a.txt", "c.txt"},
                     .lines = {"new file on destination to delete a.txt",
                               "new file on destination to delete c.txt"}},
        DestOnlyCase{.what = "out_of_range_above", .existFile = 4},
        DestOnlyCase{.what = "out_of_range_below", .existFile = -1}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(BCompareTest, NoDestinationOnlyFileLeavesTheDeleteListNone) {
    writeFile(src + "a.txt", "a", kBaseTime);
    writeFile(dst + "A.TXT", "a", kBaseTime);
    // Deletion is switched on so that a.txt and A.TXT, if not matched across case, would show up
    // as a planned deletion.
    s.settings.ExistFile = 2;
    compareBoth();
    EXPECT_EQ(r().deleteList, nullptr);
    EXPECT_EQ(s.totals.DeleteCount, 0);
    EXPECT_EQ(t.log(), (Lines{"bcompare begin", "bcompare end"}));
}

TEST_F(BCompareTest, ADestinationNeverListedPlansNothing) {
    writeFile(dst + "a.txt", "a");
    s.settings.ExistFile = 2;
    // Only the source is scanned. a.txt exists on disk, but BCompare works from the listing and
    // does not look for the file itself.
    ScanSource(s, entry, r());
    Compare(s, options, entry, r());
    t.clearLog();
    BCompare(s, options, entry, r());
    EXPECT_EQ(r().deleteList, nullptr);
    EXPECT_EQ(t.log(), (Lines{"bcompare begin", "bcompare end"}));
}

TEST_F(BCompareTest, ASingleFileWhoseSourceIsGoneIsFoundOnTheDestinationOnly) {
    // The source's folder exists, so the file is known to be gone and its copy may be deleted.
    // When the folder is absent too, the scan counts as incomplete and nothing is planned, as the
    // single_file_in_missing_folder case shows.
    makeDirs(src);
    writeFile(dst + "report.doc", "r");
    const int i = t.addEntry(src + "report.doc", dst, "", true);
    s.settings.ExistFile = 2;
    ScanSource(s, i, t.runs[i]);
    RecheckDest(s, i, t.runs[i]);
    Compare(s, options, i, t.runs[i]);
    BCompare(s, options, i, t.runs[i]);
    EXPECT_FALSE(t.runs[i].sourceScanIncomplete);
    EXPECT_EQ(itemNames(t.runs[i].deleteList.get()), Lines{"report.doc"});
}

// Each case names a source whose root or parent folder does not exist, paired with an ExistFile
// value that would otherwise act on the destination's files.
struct GuardCase {
    const char* what;
    std::string source{};  // below the test folder
    bool single{};
    int existFile{};
};
void PrintTo(const GuardCase& c, std::ostream* os) {
    *os << c.what;
}

class IncompleteSource : public BCompareTest, public ::testing::WithParamInterface<GuardCase> {};

// An unmounted source must not empty its backup, nor have old copies copied back into it.
TEST_P(IncompleteSource, PlansNoDeletionAndNoCopyBack) {
    const GuardCase& c = GetParam();
    writeFile(dst + "report.doc", "r");
    writeFile(dst + "Sub/b.txt", "b");
    const std::string source = t.dir / c.source;
    const int i = t.addEntry(source, dst, "", c.single);
    s.settings.ExistFile = c.existFile;
    // The scan sets sourceScanIncomplete in this run record, and BCompare reads the same record,
    // so every step must be given the same t.runs[i].
    ScanSource(s, i, t.runs[i]);
    RecheckDest(s, i, t.runs[i]);
    Compare(s, options, i, t.runs[i]);
    t.clearLog();
    BCompare(s, options, i, t.runs[i]);
    EXPECT_TRUE(t.runs[i].sourceScanIncomplete);
    EXPECT_EQ(t.runs[i].deleteList, nullptr);
    EXPECT_EQ(itemNames(t.runs[i].copyList.get()), Lines{});
    EXPECT_EQ(s.totals.NewCount + s.totals.DeleteCount, 0);
    // One line stands for the whole entry, even though the destination holds two files that could
    // have been planned.
    EXPECT_EQ(t.log(),
              (Lines{"bcompare begin",
                     "source scan incomplete, nothing deleted or copied back for " + source,
                     "bcompare end"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, IncompleteSource,
                         ::testing::Values(GuardCase{"missing_root_delete", "gone/", false, 2},
                                           GuardCase{"missing_root_copy_back", "gone/", false, 3},
                                           GuardCase{"missing_root_no_question", "gone/", false, 0},
                                           GuardCase{"single_file_in_missing_folder",
                                                     "gone/report.doc", true, 2}),
                         [](const auto& info) { return std::string(info.param.what); });

// Root reads every folder: the scan and both comparisons run as a user that permissions bind.
TEST_F(BCompareTest, AnUnreadableSourceFolderKeepsItsBackup) {
    writeFile(src + "open.txt", "o", kBaseTime);
    writeFile(src + "private/secret.txt", "s", kBaseTime);
    writeFile(dst + "open.txt", "o", kBaseTime);
    writeFile(dst + "private/secret.txt", "s", kBaseTime);
    // The log file is created beforehand and opened for writing by everyone, because the steps
    // below log as another user.
    writeFile(s.log.LogFileName, "");
    openUp(t.dir.path(), 0777);
    openUp(s.log.LogFileName, 0666);
    // Closed after the rest has been opened up. The scan then cannot see private/secret.txt, whose
    // copy would look like a file of the destination only.
    ASSERT_EQ(::chmod((src + "private").c_str(), 0), 0);
    s.settings.ExistFile = 2;
    Session& session = s;
    const int i = entry;
    const int result = runUnprivileged([&session, i] {
        SetRun run(session.BackupSet);
        ScanSource(session, i, run[i]);
        RecheckDest(session, i, run[i]);
        Compare(session, RunOptions{}, i, run[i]);
        BCompare(session, RunOptions{}, i, run[i]);
        // Each return code names the check that failed: 1 the scan was not marked incomplete, 2
        // the destination listing does not hold both files, 3 a deletion was planned.
        if (!run[i].sourceScanIncomplete) return 1;
        if (session.BackupSet[i].destList->Count() != 2) return 2;
        if (run[i].deleteList) return 3;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(only(t.log(), "source scan incomplete, "),
              Lines{"source scan incomplete, nothing deleted or copied back for " + src});
}

TEST_F(BCompareTest, NewCountHoldsNewSourceFilesAndCopiesBack) {
    makeTrees();
    s.settings.ExistFile = 3;
    compareBoth();
    // b.txt is new, and a.txt and c.txt are copied back, which makes 3; data.txt matches DATA.TXT
    // and counts nowhere.
    EXPECT_EQ(s.totals.NewCount, 3);
    EXPECT_EQ(s.totals.UpdatedCount, 0);
}

TEST(BCompareQuestion, AsksWithTheCaptionTextAndButtonsOfTheDestinationOnlyWindow) {
    testkit::TempDir dir;
    ScriptedPort port;
    Session s(port);
    s.log.LogFileName = dir / "dorvan.log";
    s.settings.ExistFile = 0;
    const int i = s.BackupSet.add("x", "/src/", "/dst/", "", false);
    tslot1& e = s.BackupSet[i];
    // An empty source listing makes every destination file a destination-only one, with no scan or
    // disk tree needed.
    e.sourceList = std::make_unique<Listing>();
    e.destList = std::make_unique<Listing>();
    SetRun run(s.BackupSet);
    // Compare does not run here, so the plan it would have left for BCompare is made by hand.
    run[i].copyList = std::make_unique<Plan>();
    e.destList->AddObject("Sub\\old.doc", std::make_unique<tfileinfo>());
    // Replies are not button indexes: 3, 4 and 5 stand for buttons 0, 1 and 2, so 4 presses
    // Delete.
    port.answerQuestion(4);
    BCompare(s, RunOptions{}, i, run[i]);
    ASSERT_EQ(port.questions().size(), 1u);
    const Question& q = port.questions()[0];
    EXPECT_EQ(q.caption, kDestOnlyCaption);
    // The listing keeps the name with a backslash and the question shows it with a slash; the
    // delete plan below keeps the listing's form.
    EXPECT_EQ(q.text, "file \"Sub/old.doc\". What do you wish?");
    EXPECT_EQ(q.buttons[0], "Don't touch");
    EXPECT_EQ(q.buttons[1], "Delete");
    EXPECT_EQ(q.buttons[2], "Copy to source");
    EXPECT_EQ(itemNames(run[i].deleteList.get()), Lines{"Sub\\old.doc"});
    EXPECT_EQ(port.unusedReplies(), 0u);
    EXPECT_TRUE(port.failures().empty());
}

}  // namespace
}  // namespace dorvan
