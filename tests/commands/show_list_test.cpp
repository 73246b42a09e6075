/*
 * Feeds ShowList hand-made plans and checks the table it builds, the lines it logs and the action
 * codes it leaves in the records. The fixture puts the same records in a listing, which takes
 * ownership, and in a plan, which holds raw pointers, so a mark made in the table can be seen from
 * both. A test fills the plans first, then calls show() with a callback that plays the user at the
 * window, and afterwards reads the table through shown(). Row numbers in the tests follow from the
 * layout: a header, then per section a title, its files and a total, with an empty row between
 * sections.
 */
#include "commands/show_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ports/differences_table.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using T = DifferencesTable;
using testkit::TestSession;

// The size has 64 bits so that a test can go past what a record's 32-bit field holds. It defaults
// to 1 for tests that do not look at sizes.
struct Item {
    std::string name;
    uint8_t action;
    int64_t size = 1;
};

// An entry with a copy plan over a source listing and, when deletions are given, a delete
// plan over the destination listing.
class ShowListTest : public ::testing::Test {
  protected:
    tslot1& entry() { return ts.session.BackupSet[0]; }
    EntryRun& run() { return ts.runs[0]; }

    void SetUp() override { ts.addEntry("/src/", "/dst/"); }

    // Replaces listing and plan together, because the plan's raw pointers are good only while the
    // listing they came from lives. Calling it again for the same pair drops the earlier records,
    // so references from copied() must not be kept across calls.
    static void fill(std::unique_ptr<Listing>& list, std::unique_ptr<Plan>& plan,
                     const std::vector<Item>& items) {
        list = std::make_unique<Listing>();
        plan = std::make_unique<Plan>();
        for (const Item& item : items) {
            auto rec = std::make_unique<tfileinfo>();
            rec->action = item.action;
            // Keeps the low 32 bits and lets them turn negative: 3000000000 is stored as
            // -1294967296. The whole value goes to realSize.
            rec->size = static_cast<int32_t>(static_cast<uint32_t>(item.size));
            rec->realSize = item.size;
            // Taken before the move, since rec is null once the listing has the record.
            tfileinfo* raw = rec.get();
            list->AddObject(item.name, std::move(rec));
            plan->AddObject(item.name, raw);
        }
    }
    void plan(const std::vector<Item>& copies) { fill(entry().sourceList, run().copyList, copies); }
    void deletions(const std::vector<Item>& items) {
        fill(entry().destList, run().deleteList, items);
    }
    // Finds the record by name, so a test need not know its position in the plan. The name must be
    // in the plan, as the index is used without a check.
    tfileinfo& copied(const std::string& name) {
        return *run().copyList->Record(run().copyList->IndexOf(name));
    }

    // Shows the list with a review and gives the table as the window saw it at its close.
    int show(std::function<int(DifferencesTable&)> review) {
        ts.port.answerDifferences(std::move(review));
        return ShowList(ts.session, entry(), run(), "Apply differences from /src/ to /dst/");
    }
    // Valid only after show(), as it dereferences the last table the port was given.
    const DifferencesTable& shown() { return *ts.port.lastDifferences(); }

    TestSession ts;
};

// A row's cells up to its type; the dates have a test of their own.
constexpr int kUpToType = T::kTypeCol + 1;

std::vector<std::string> row(const DifferencesTable& t, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < kUpToType; ++c) out.push_back(t.cell(r, c));
    return out;
}

using Row = std::vector<std::string>;
// The parentheses choose the count constructor: one empty string per compared column.
const Row kEmpty(kUpToType);

// With no delete plan there are two sections. The nine rows are the header, title, three files and
// total of the first, an empty row, then title and total of the second, which stays even with no
// files. The total 3210 is 10 + 200 + 3000.
TEST_F(ShowListTest, CopiesOnlyGiveNineRows) {
    plan({{"a.txt", acNew, 10}, {"b.doc", acUpdated, 200}, {"c", acOverwrite, 3000}});
    EXPECT_EQ(show([](DifferencesTable&) { return 1; }), 1);

    const DifferencesTable& t = shown();
    ASSERT_EQ(t.rowCount(), 9);
    EXPECT_EQ(row(t, 0), (Row{"", "Name", "", "Size", "", "Type"}));
    EXPECT_EQ(row(t, 1), (Row{"", "*Files to copy from Source to Destination:", "", "", "", ""}));
    // The first cell numbers the files as shown; the fifth is the item's position in its plan,
    // counted from 0.
    EXPECT_EQ(row(t, 2), (Row{"1", "a.txt", "0", "10", "0", ".TXT"}));
    EXPECT_EQ(row(t, 3), (Row{"2", "b.doc", "1", "200", "1", ".DOC"}));
    EXPECT_EQ(row(t, 4), (Row{"3", "c", "3", "3000", "2", ""}));
    EXPECT_EQ(row(t, 5), (Row{"", "*Total:", "", "3210", "", ""}));
    EXPECT_EQ(row(t, 6), kEmpty);
    EXPECT_EQ(row(t, 7), (Row{"", "*Files to copy from Destination to Source:", "", "", "", ""}));
    EXPECT_EQ(row(t, 8), (Row{"", "*Total:", "", "0", "", ""}));
    EXPECT_EQ(t.a, 4);
    EXPECT_EQ(t.b, 7);
    EXPECT_EQ(t.c, 7);
    EXPECT_EQ(ts.port.events().back(), "differences: Apply differences from /src/ to /dst/");
    EXPECT_EQ(ts.log(), (std::vector<std::string>{"Showlist begin", "Files to copy from Source...",
                                                  "i1=5", "Files to copy from Dest... ",
                                                  "showlist show", "Showlist end"}));
}

// The action code, not the order in the plan, picks the section: back.txt is first in the copy
// plan but is shown second. The first column counts on across the sections, 1 to 4, while the
// position in the fifth cell starts again at 0 for the delete plan. Thirteen rows are 1 + 3 + 1 +
// 3 + 1 + 4.
TEST_F(ShowListTest, ThreeSectionsGiveThirteenRows) {
    plan({{"back.txt", acNewToSource, 5}, {"new.txt", acNew, 7}});
    deletions({{"old1", acDelete, 1}, {"old2", acDelete, 2}});
    show([](DifferencesTable&) { return 1; });

    const DifferencesTable& t = shown();
    ASSERT_EQ(t.rowCount(), 13);
    EXPECT_EQ(row(t, 2), (Row{"1", "new.txt", "0", "7", "1", ".TXT"}));
    EXPECT_EQ(row(t, 3), (Row{"", "*Total:", "", "7", "", ""}));
    EXPECT_EQ(row(t, 4), kEmpty);
    EXPECT_EQ(row(t, 5), (Row{"", "*Files to copy from Destination to Source:", "", "", "", ""}));
    EXPECT_EQ(row(t, 6), (Row{"2", "back.txt", "5", "5", "0", ".TXT"}));
    EXPECT_EQ(row(t, 7), (Row{"", "*Total:", "", "5", "", ""}));
    EXPECT_EQ(row(t, 8), kEmpty);
    EXPECT_EQ(row(t, 9), (Row{"", "*Files to delete:", "", "", "", ""}));
    EXPECT_EQ(row(t, 10), (Row{"3", "old1", "6", "1", "0", ""}));
    EXPECT_EQ(row(t, 11), (Row{"4", "old2", "6", "2", "1", ""}));
    EXPECT_EQ(row(t, 12), (Row{"", "*Total:", "", "3", "", ""}));
    EXPECT_EQ(t.a, 2);
    EXPECT_EQ(t.b, 6);
    EXPECT_EQ(t.c, 11);
    EXPECT_EQ(ts.logWith("i1="), (std::vector<std::string>{"i1=3"}));
    EXPECT_EQ(ts.logWith("Files to delete... ").size(), 1u);
}

// Each side's date as its listing has it: a file going to the destination has the source's,
// and the destination's where it replaces one there; a file coming back or deleted has the
// destination's, and the source's where the source has one.
TEST_F(ShowListTest, EachFileShowsTheDateOfEachSideItIsOn) {
    plan({{"new.txt", acNew}, {"changed.txt", acUpdated}});
    deletions({{"changed.txt", acDelete}, {"gone.txt", acDelete}});
    // The time is in the packed DOS form: years since 1980 from bit 25, month from bit 21, day
    // from bit 16, hour from bit 11, minute from bit 5. Here 1980 + 44 gives 2024, then March 7,
    // 14:05.
    copied("new.txt").time = (44 << 25) | (3 << 21) | (7 << 16) | (14 << 11) | (5 << 5);
    copied("changed.txt").time = (44 << 25) | (12 << 21) | (31 << 16) | (23 << 11) | (59 << 5);
    // The destination's record of the same name is a separate object from the one the copy plan
    // points to, so the two sides can carry different dates.
    tfileinfo& old = *entry().destList->Record(entry().destList->IndexOf("changed.txt"));
    old.time = (43 << 25) | (1 << 21) | (2 << 16);
    show([](DifferencesTable&) { return 1; });
    const DifferencesTable& t = shown();
    // Rows without a code are titles and totals and are passed over. changed.txt is in both plans,
    // and the first match is its copy row. The "(none)" pair tells a file that has no row from one
    // whose dates are empty.
    auto dates = [&t](const std::string& name) {
        for (int r = 1; r < t.rowCount(); ++r)
            if (t.cell(r, T::kNameCol) == name && !t.cell(r, T::kCodeCol).empty())
                return std::pair(t.cell(r, T::kSourceDateCol), t.cell(r, T::kDestDateCol));
        return std::pair(std::string("(none)"), std::string("(none)"));
    };
    EXPECT_EQ(t.cell(0, T::kSourceDateCol), "Source date");
    EXPECT_EQ(t.cell(0, T::kDestDateCol), "Destination date");
    EXPECT_EQ(dates("new.txt"), std::pair(std::string("2024-03-07 14:05"), std::string()));
    EXPECT_EQ(dates("changed.txt").first, "2024-12-31 23:59");
    EXPECT_EQ(dates("changed.txt").second, "2023-01-02 00:00");
    EXPECT_EQ(dates("gone.txt"), std::pair(std::string(), std::string()))
        << "a record without a date shows none";
}

// The section depends on the delete plan being there, not on its having items: a null plan gives
// two sections, an empty one gives three. Nine rows are the header, three pairs of title and
// total, and two empty rows.
TEST_F(ShowListTest, AnEmptyDeletePlanStillHasItsSection) {
    plan({});
    run().deleteList = std::make_unique<Plan>();
    show([](DifferencesTable&) { return 1; });
    const DifferencesTable& t = shown();
    ASSERT_EQ(t.rowCount(), 9);
    EXPECT_EQ(t.cell(7, T::kNameCol), "*Files to delete:");
    EXPECT_EQ(row(t, 8), (Row{"", "*Total:", "", "0", "", ""}));
    EXPECT_EQ(t.a, 1);
    EXPECT_EQ(t.b, 4);
    EXPECT_EQ(t.c, 7);  // the last file row would follow the title at 7
}

TEST_F(ShowListTest, ItemsOfOtherCodesAreInNoSectionButStillCountForTheRows) {
    std::vector<Item> items;
    for (char c = 'a'; c <= 'j'; ++c) items.push_back({std::string(1, c), acDontTouch});
    items.push_back({"z", acNew, 4});
    plan(items);
    show([](DifferencesTable&) { return 1; });
    const DifferencesTable& t = shown();
    EXPECT_EQ(t.rowCount(), 13);  // 11 items + 2, more than the 7 rows the layout needs
    // The position is 10 because the ten items that are not shown still count in the plan, while
    // the file number is 1.
    EXPECT_EQ(row(t, 2), (Row{"1", "z", "0", "4", "10", ""}));
    EXPECT_EQ(t.cell(3, T::kNameCol), "*Total:");
    EXPECT_EQ(t.cell(6, T::kNameCol), "*Total:");
    for (int r = 7; r < t.rowCount(); ++r) EXPECT_EQ(row(t, r), kEmpty) << r;
}

// The type runs from the last dot of the last path level, and both a backslash and a colon end a
// level, so "x.b:c" has none. A dot at the very end gives just ".". The byte \xE4 stays as it is
// while the t after it is raised.
TEST_F(ShowListTest, TypeIsTheUpperCaseExtensionOfTheLastLevel) {
    const std::pair<std::string, std::string> cases[] = {
        {"archive.tar.gz", ".GZ"},
        {"dir.old\\readme", ""},
        {"name.", "."},
        {"x.b:c", ""},
        {"Mixed.TxT", ".TXT"},
        {"noext", ""},
        {"sub\\f.\xE4t", ".\xE4T"},
    };
    std::vector<Item> items;
    for (const auto& [name, type] : cases) items.push_back({name, acNew});
    plan(items);
    show([](DifferencesTable&) { return 1; });
    const DifferencesTable& t = shown();
    for (int r = 2; r <= t.a; ++r) {
        // Rows are matched to cases by name, so the order of the rows does not matter; a row that
        // fits no case fails here.
        bool found = false;
        for (const auto& [name, type] : cases) {
            if (t.cell(r, T::kNameCol) != name) continue;
            EXPECT_EQ(t.cell(r, T::kTypeCol), type) << name;
            found = true;
        }
        EXPECT_TRUE(found) << t.cell(r, T::kNameCol);
    }
}

TEST_F(ShowListTest, SizesOf2GiBAndMoreShowAndAddUpWhole) {
    plan({{"big.iso", acNew, 3000000000LL}, {"small", acNew, 5}, {"back", acCopyToSource, 1}});
    // A record read from a set file knows only its 32 bits: they show unsigned.
    tfileinfo& back = copied("back");
    back.size = static_cast<int32_t>(static_cast<uint32_t>(3000000000LL));
    // With -1 for the real size the 32-bit field is used instead. It holds a negative number, so
    // adding it as signed would give a total of -1294967296 where 3000000000 is expected.
    back.realSize = -1;
    show([](DifferencesTable&) { return 1; });
    const DifferencesTable& t = shown();
    EXPECT_EQ(t.cell(2, T::kSizeCol), "3000000000");
    EXPECT_EQ(t.cell(4, T::kNameCol), "*Total:");
    EXPECT_EQ(t.cell(4, T::kSizeCol), "3000000005");
    EXPECT_EQ(t.cell(7, T::kSizeCol), "3000000000");
    EXPECT_EQ(t.cell(8, T::kSizeCol), "3000000000");
}

// Row 3 is b, and row 11 is d, after two sections of files, their totals and the empty rows. The
// review's result 2 comes back from ShowList unchanged, and the marks are written to the records
// all the same.
TEST_F(ShowListTest, MarksReachTheRecordsAlsoAfterCancel) {
    plan({{"a", acNew}, {"b", acUpdated}, {"c", acCopyToSource}});
    deletions({{"d", acDelete}});
    const int result = show([](DifferencesTable& t) {
        t.toggleMark(3);   // b
        t.toggleMark(11);  // d
        return 2;
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(copied("a").action, acNew);
    EXPECT_EQ(copied("b").action, acDontTouch);
    EXPECT_EQ(copied("c").action, acCopyToSource);
    EXPECT_EQ(run().deleteList->Record(0)->action, acDontTouch);
    // The plan records are the listing's own.
    EXPECT_EQ(entry().sourceList->Record(entry().sourceList->IndexOf("b"))->action, acDontTouch);
}

// Undoing a mark has to bring back the code the row had before it, so the test uses codes other
// than acNew. Row 2 is a; row 6 is b, behind a total, an empty row and the second title.
TEST_F(ShowListTest, MarkingAndUnmarkingKeepsTheCode) {
    plan({{"a", acOverwrite}, {"b", acNewToSource}});
    show([](DifferencesTable& t) {
        for (int r : {2, 6}) {
            t.toggleMark(r);
            t.toggleMark(r);
        }
        return 1;
    });
    EXPECT_EQ(copied("a").action, acOverwrite);
    EXPECT_EQ(copied("b").action, acNewToSource);
}

// The sizes tell a sort by number from one by text: 20, 300, 1000 as numbers, but 1000, 20, 300 as
// text. Sorted rows no longer follow the plan's order, so the mark has to be taken to the record
// through the row's own position cell. The file numbers are given anew, and b becomes 1.
TEST_F(ShowListTest, AMarkAfterASortReachesTheRecordOfItsRow) {
    plan({{"a", acNew, 300}, {"b", acNew, 20}, {"c", acNew, 1000}});
    show([](DifferencesTable& t) {
        t.sortBySize();
        t.toggleMark(2);  // now b, the smallest
        return 1;
    });
    EXPECT_EQ(copied("a").action, acNew);
    EXPECT_EQ(copied("b").action, acDontTouch);
    EXPECT_EQ(copied("c").action, acNew);
    EXPECT_EQ(shown().cell(2, T::kNumberCol), "1");
    EXPECT_EQ(shown().cell(2, T::kNameCol), "b");
}

// The first review leaves the record at acDontTouch. In the second it has no row, so closing that
// window must not write any other code to it.
TEST_F(ShowListTest, ARowMarkedTwiceInTheReviewOfAMarkedPlanIsStillOneHundred) {
    plan({{"a", acUpdated}});
    show([](DifferencesTable& t) {
        t.toggleMark(2);
        return 1;
    });
    ASSERT_EQ(copied("a").action, acDontTouch);
    // A second review shows the record as 100: it is in no section.
    show([](DifferencesTable&) { return 1; });
    EXPECT_EQ(shown().a, 1);
    EXPECT_EQ(copied("a").action, acDontTouch);
}

}  // namespace
}  // namespace dorvan
