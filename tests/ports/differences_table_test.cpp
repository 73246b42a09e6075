/*
 * Checks the table of planned file actions: marking rows, the note on kept versions, and sorting.
 * Each test builds a table with layout(), whose fields a, b and c hold the last file row of the
 * sections, and then looks at cells by row and column. The sorts work within those bounds, so
 * titles, totals and running numbers must stay put. Row 0 is the header, and the first section's
 * title is row 1, so its files start at row 2.
 */
#include "ports/differences_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvan {
namespace {

using T = DifferencesTable;

// The size is text because cells hold strings; the sort by size has to turn it into a number
// itself.
struct FileRow {
    std::string name;
    int code;
    std::string size;
};

// Lays out sections as the differences list builder does: header, title, files, total,
// empty row, next title ... Column 4 holds a tag (the row's original file number) so
// tests can follow rows after a sort.
DifferencesTable layout(const std::vector<FileRow>& one, const std::vector<FileRow>& two,
                        const std::vector<FileRow>* three = nullptr) {
    DifferencesTable t;
    int number = 0;
    int row = 1;
    auto section = [&](const std::string& title, const std::vector<FileRow>& files) {
        // Makes room for the title, the files and the total before any is written. The empty row
        // after the total comes into being when the next section grows the table.
        t.setRowCount(row + static_cast<int>(files.size()) + 2);
        t.setCell(row++, T::kNameCol, title);
        for (const FileRow& f : files) {
            // The count runs on across sections. The same number also goes into the position
            // column, which moves with its row in a sort while this one stays.
            t.setCell(row, T::kNumberCol, std::to_string(++number));
            t.setCell(row, T::kNameCol, f.name);
            t.setCell(row, T::kCodeCol, std::to_string(f.code));
            t.setCell(row, T::kSizeCol, f.size);
            t.setCell(row, T::kPositionCol, std::to_string(number));
            const auto dot = f.name.rfind('.');
            // The type keeps its dot, as in ".txt", and is empty for a name without one.
            t.setCell(row, T::kTypeCol, dot == std::string::npos ? "" : f.name.substr(dot));
            ++row;
        }
        // With no files this is the title's own row, so the range of file rows, which starts after
        // the title, is empty.
        const int last = row - 1;
        t.setCell(row, T::kNameCol, "*Total:");
        t.setCell(row, T::kSizeCol, "0");
        row += 2;  // the total and the empty row after it
        return last;
    };
    t.setRowCount(1);
    t.setCell(0, T::kNameCol, "Name");
    t.a = section("*Files to copy from Source to Destination:", one);
    t.b = section("*Files to copy from Destination to Source:", two);
    // Without a third section c equals b, which leaves no rows between them.
    t.c = three ? section("*Files to delete:", *three) : t.b;
    // Cuts the count to end at the last total, since row has already moved past an empty row that
    // does not belong to the table. With one file and then none, row ends at 8 and the table has 7
    // rows, 0 to 6.
    t.setRowCount(row - 1);
    return t;
}

std::vector<std::string> column(const DifferencesTable& t, int col) {
    std::vector<std::string> out;
    for (int r = 0; r < t.rowCount(); ++r) out.push_back(t.cell(r, col));
    return out;
}

// Both ends are included, so rows 2 to 4 give three names.
std::vector<std::string> namesOf(const DifferencesTable& t, int first, int last) {
    std::vector<std::string> out;
    for (int r = first; r <= last; ++r) out.push_back(t.cell(r, T::kNameCol));
    return out;
}

TEST(DifferencesTable, ToggleSwitchesAFileRowBetweenItsCodeAndTheMark) {
    DifferencesTable t = layout({{"a.txt", 4, "1"}}, {});
    ASSERT_TRUE(t.toggleMark(2));
    // A mark adds 100 to the code, so 4 becomes 104 and the original action can be restored by the
    // second toggle.
    EXPECT_EQ(t.cell(2, T::kCodeCol), "104");
    EXPECT_EQ(actionMark(t.codeOf(2)).letter, 'X');
    EXPECT_EQ(actionMark(t.codeOf(2)).colour.r, 255);
    ASSERT_TRUE(t.toggleMark(2));
    EXPECT_EQ(t.cell(2, T::kCodeCol), "4");
    const ActionMark mark = actionMark(t.codeOf(2));
    EXPECT_EQ(mark.letter, 'C');
    EXPECT_EQ(mark.colour.g, 128);
}

TEST(DifferencesTable, ToggleLeavesRowsWithoutACodeAlone) {
    // Code 0 is a real action, so row 2 can be toggled and is left out of the list below; only
    // rows with an empty code cell must refuse.
    DifferencesTable t = layout({{"a.txt", 0, "1"}}, {});
    const auto before = column(t, T::kCodeCol);
    // Header, section title, total, empty row, second title, out of range.
    for (int row : {0, 1, 3, 4, 5, -1, 99}) EXPECT_FALSE(t.toggleMark(row)) << row;
    EXPECT_EQ(column(t, T::kCodeCol), before);
}

TEST(DifferencesTable, TheVersionsNoteCountsTheFilesReplacedAndNotMarked) {
    const std::vector<FileRow> deletions = {{"d.txt", acDelete, "1"}, {"e.txt", acDelete, "1"}};
    DifferencesTable t =
        layout({{"n.txt", acNew, "1"},
                {"u.txt", acUpdated, "1"},
                {"a.txt", acAttrChanged, "1"},
                {"o.txt", acOverwrite, "1"}},
               {{"c.txt", acCopyToSource, "1"}, {"b.txt", acNewToSource, "1"}}, &deletions);
    // An empty versions folder means that no old copies are kept, so there is no note even though
    // files will be replaced.
    EXPECT_EQ(t.versionsNote(), "");  // Versions off
    t.versionsFolder = "/dst/.dorvan-versions";
    EXPECT_EQ(t.versionsNote(),
              "Versions: the old copies of 6 files overwritten or deleted are kept in "
              "/dst/.dorvan-versions");
    // Marks every file but u.txt, so the count drops to one and the wording to the singular.
    // Titles, totals and the empty rows pass through toggleMark without effect.
    for (int row = 1; row < t.rowCount(); ++row)
        if (t.cell(row, T::kNameCol) != "u.txt") t.toggleMark(row);
    EXPECT_EQ(t.versionsNote(),
              "Versions: the old copy of 1 file overwritten or deleted is kept in "
              "/dst/.dorvan-versions");
}

TEST(DifferencesTable, CodeAndBoldRows) {
    DifferencesTable t = layout({{"a.txt", 6, "1"}}, {});
    EXPECT_EQ(t.codeOf(2), 6);
    // A row with an empty code cell reads as 10, which keeps it apart from code 0.
    EXPECT_EQ(t.codeOf(1), 10);  // no code: no letter
    EXPECT_EQ(t.codeOf(4), 10);
    EXPECT_TRUE(t.isBoldRow(1));
    EXPECT_TRUE(t.isBoldRow(3));
    EXPECT_FALSE(t.isBoldRow(0));
    EXPECT_FALSE(t.isBoldRow(2));
    EXPECT_FALSE(t.isBoldRow(4));
}

TEST(DifferencesTableSort, BySizeComparesNumbers) {
    // Compared as text, "1000" would come first and "300" last.
    DifferencesTable t = layout({{"a", 0, "300"}, {"b", 0, "20"}, {"c", 0, "1000"}}, {});
    t.sortBySize();
    EXPECT_EQ(t.cell(2, T::kSizeCol), "20");
    EXPECT_EQ(t.cell(3, T::kSizeCol), "300");
    EXPECT_EQ(t.cell(4, T::kSizeCol), "1000");
}

TEST(DifferencesTableSort, BySizeTakesSizesBeyond32Bits) {
    // Cut to 32 signed bits, 3000000000 would turn negative and sort before 5, and 5000000000
    // would wrap to 705032704.
    DifferencesTable t =
        layout({{"big", 0, "3000000000"}, {"small", 0, "5"}, {"huge", 0, "5000000000"}}, {});
    t.sortBySize();
    EXPECT_EQ(namesOf(t, 2, 4), (std::vector<std::string>{"small", "big", "huge"}));
}

TEST(DifferencesTableSort, ByNameComparesBytesSoCapitalsComeFirst) {
    DifferencesTable t = layout({{"a.txt", 0, "1"}, {"b.txt", 0, "1"}, {"C.txt", 0, "1"}}, {});
    t.sortByName();
    EXPECT_EQ(namesOf(t, 2, 4), (std::vector<std::string>{"C.txt", "a.txt", "b.txt"}));
}

TEST(DifferencesTableSort, ByNameTakesBytesAsUnsignedAndPrefixesFirst) {
    DifferencesTable t =
        layout({{"\xE4.txt", 0, "1"}, {"ab", 0, "1"}, {"a", 0, "1"}, {"z", 0, "1"}}, {});
    // Byte E4 is 228 unsigned but negative as a signed char, which would put that name first
    // instead of last.
    t.sortByName();
    EXPECT_EQ(namesOf(t, 2, 5), (std::vector<std::string>{"a", "ab", "z", "\xE4.txt"}));
}

TEST(DifferencesTableSort, ByExtUsesTheTypeColumn) {
    DifferencesTable t = layout({{"x.txt", 0, "1"}, {"y.doc", 0, "1"}, {"z", 0, "1"}}, {});
    t.sortByExt();
    EXPECT_EQ(namesOf(t, 2, 4), (std::vector<std::string>{"z", "y.doc", "x.txt"}));
}

TEST(DifferencesTableSort, RunningNumbersStayWhileTheRestOfTheRowMoves) {
    DifferencesTable t = layout({{"c", 0, "3"}, {"a", 1, "1"}, {"b", 3, "2"}}, {});
    t.sortByName();
    EXPECT_EQ(t.cell(2, T::kNumberCol), "1");
    EXPECT_EQ(t.cell(3, T::kNumberCol), "2");
    EXPECT_EQ(t.cell(4, T::kNumberCol), "3");
    // Name, code, size, position and type travel together.
    EXPECT_EQ(t.cell(2, T::kNameCol), "a");
    EXPECT_EQ(t.cell(2, T::kCodeCol), "1");
    EXPECT_EQ(t.cell(2, T::kSizeCol), "1");
    // Position 2 shows that "a" was laid out second, although its running number is now 1.
    EXPECT_EQ(t.cell(2, T::kPositionCol), "2");
    EXPECT_EQ(t.cell(4, T::kCodeCol), "0");
    EXPECT_EQ(t.cell(4, T::kPositionCol), "1");
}

TEST(DifferencesTableSort, IsTheQuicksortThatTakesItsPivotOnce) {
    // Equal keys end up in the order this quicksort leaves them, not in a stable order.
    DifferencesTable t =
        layout({{"a", 0, "2"}, {"b", 0, "1"}, {"c", 0, "2"}, {"d", 0, "1"}, {"e", 0, "2"}}, {});
    // With the middle value as pivot and equal keys swapped, a b c d e becomes e b c d a, then e b
    // d c a. The left part e b d sorts to d b e and the right part c a is swapped to a c. A stable
    // sort would give b d a c e.
    t.sortBySize();
    EXPECT_EQ(namesOf(t, 2, 6), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
}

TEST(DifferencesTableSort, SectionsSortApartAndKeepTheirTitlesAndTotals) {
    const std::vector<FileRow> three = {{"m", 6, "9"}, {"k", 6, "8"}};
    DifferencesTable t =
        layout({{"z", 0, "1"}, {"y", 0, "1"}}, {{"b", 4, "1"}, {"a", 5, "1"}}, &three);
    // Title 1 and files 2 to 3 give a = 3. Total, empty row and title take 4 to 6, so files 7 to 8
    // give b = 8, and in the same way c = 13.
    ASSERT_EQ(t.a, 3);
    ASSERT_EQ(t.b, 8);
    ASSERT_EQ(t.c, 13);
    const auto numbers = column(t, T::kNumberCol);
    t.sortByName();
    EXPECT_EQ(column(t, T::kNumberCol), numbers);
    EXPECT_EQ(
        namesOf(t, 0, t.rowCount() - 1),
        (std::vector<std::string>{"Name", "*Files to copy from Source to Destination:", "y", "z",
                                  "*Total:", "", "*Files to copy from Destination to Source:", "a",
                                  "b", "*Total:", "", "*Files to delete:", "k", "m", "*Total:"}));
}

TEST(DifferencesTableSort, OneRowSectionsAreLeftUntouched) {
    DifferencesTable t = layout({{"only", 0, "7"}}, {{"back", 4, "3"}});
    // A full copy, so that the comparison covers every column and also the titles and totals.
    const DifferencesTable before = t;
    t.sortBySize();
    t.sortByName();
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < T::kColumns; ++c) EXPECT_EQ(t.cell(r, c), before.cell(r, c));
}

TEST(DifferencesTableSort, EmptySectionsLeaveTheTableAlone) {
    DifferencesTable t = layout({}, {});
    // Each bound is its section's title row: the total is row 2, the empty row 3, and the second
    // title row 4. A sort must take such a range as empty and not swap the title with the total.
    ASSERT_EQ(t.a, 1);
    ASSERT_EQ(t.b, 4);
    const auto names = column(t, T::kNameCol);
    t.sortBySize();
    EXPECT_EQ(column(t, T::kNameCol), names);
}

}  // namespace
}  // namespace dorvan
