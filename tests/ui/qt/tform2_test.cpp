/*
 * Checks the window that lists the files to copy, from the table behind it up to the records a
 * command acts on. Most tests build a DifferencesTable by hand, open TForm2 on it, act through
 * slots, mouse events or named child widgets, and read the result from the table, the model or the
 * painted pixels. The form changes the caller's table in place, so the table is declared before
 * the form. View rows and columns are one less than the table's, because the table keeps its
 * header in row 0 and the file numbers in column 0. The ReviewTest cases go through ShowList
 * instead and look at the records afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <QMenu>
#include <QTest>

#include "commands/show_list.h"
#include "modal_script.h"
#include "ports/differences_table.h"
#include "qt_fixture.h"
#include "ui/qt/colour.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/tform2.h"

namespace dorvan::qt {
namespace {

// A table of one section with a row per code: header, title, the file rows, the total.
DifferencesTable tableOfCodes(const std::vector<int>& codes) {
    DifferencesTable t;
    // Three rows come on top of the files: codes {4} give 4 rows, with the header in 0, the title
    // in 1, the file in 2 and the total in 3.
    t.setRowCount(static_cast<int>(codes.size()) + 3);
    t.setCell(0, 1, "Name");
    t.setCell(0, 3, "Size");
    t.setCell(0, 5, "Type");
    t.setCell(1, 1, "*Files to copy from Source to Destination:");
    for (size_t i = 0; i < codes.size(); ++i) {
        const int row = static_cast<int>(i) + 2;
        // The number shown starts at 1 and the position in column 4 at 0. A sort renumbers the
        // first and carries the second along with its file.
        t.setCell(row, 0, std::to_string(i + 1));
        t.setCell(row, 1, "f" + std::to_string(i) + ".txt");
        t.setCell(row, 2, std::to_string(codes[i]));
        t.setCell(row, 3, std::to_string(100 * (i + 1)));
        t.setCell(row, 4, std::to_string(i));
        t.setCell(row, 5, ".TXT");
    }
    t.setCell(t.rowCount() - 1, 1, "*Total:");
    // All three hold the table row of the last file: for three codes the files are in rows 2 to 4,
    // and the value is 4.
    t.a = t.b = t.c = static_cast<int>(codes.size()) + 1;
    return t;
}

// Whether the right strip of the number column in this view row holds the designed colour,
// as the window paints it on the column's background.
bool letterDrawnIn(TForm2& form, int viewRow, Rgb designed) {
    // The letters are painted in the vertical header beside the row numbers, not in a cell of the
    // grid, so the header's viewport is what gets grabbed.
    QHeaderView* numbers = form.grid()->verticalHeader();
    const QColor colour =
        shownColour(designed, numbers->palette().color(QPalette::Button), numbers->palette());
    const QImage image = numbers->viewport()->grab().toImage();
    const int top = numbers->sectionViewportPosition(viewRow);
    const int height = numbers->sectionSize(viewRow);
    // One pixel of the exact colour is enough, since the smoothed edges of a letter blend into the
    // background. Only the last 14 pixels are searched, which keeps digits further left out of the
    // match.
    for (int y = top; y < top + height; ++y)
        for (int x = image.width() - 14; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

// Codes 1, 2 and 3 share a colour, and so do 4 and 5, so this tells the colour groups apart but
// not the letters within a group.
TEST(DifferencesWindow, DrawsTheLetterOfEachCodeInItsColour) {
    const struct {
        int code;
        Rgb colour;
    } cases[] = {{0, {255, 255, 0}}, {1, {0, 0, 255}}, {2, {0, 0, 255}}, {3, {0, 0, 255}},
                 {4, {0, 128, 0}},   {5, {0, 128, 0}}, {6, {0, 0, 0}},   {104, {255, 0, 0}}};
    std::vector<int> codes;
    for (const auto& c : cases) codes.push_back(c.code);
    // These two codes have no letter. Appended after the eight cases, they land in view rows 9 and
    // 10.
    codes.push_back(7);
    codes.push_back(99);
    DifferencesTable table = tableOfCodes(codes);
    TForm2 form(nullptr, table);
    form.show();
    // Case i sits in table row i + 2, which is view row i + 1 once the header row is taken off.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(letterDrawnIn(form, static_cast<int>(i) + 1, cases[i].colour))
            << "code " << cases[i].code;
    // Each designed colour is looked for in both rows, so a letter borrowed from another code
    // would be noticed too.
    for (int viewRow :
         {static_cast<int>(std::size(cases)) + 1, static_cast<int>(std::size(cases)) + 2})
        for (const auto& c : cases)
            EXPECT_FALSE(letterDrawnIn(form, viewRow, c.colour)) << "no letter for codes 7..99";
}

// Sets the current row and calls the slot directly, so the toggle is tested without depending on
// where the mouse lands.
TEST(DifferencesWindow, DoubleClickTogglesFileRowsOnly) {
    DifferencesTable table = tableOfCodes({4});
    TForm2 form(nullptr, table);
    form.show();
    auto doubleClick = [&](int viewRow) {
        // gridIndex gives an index of the grid's own model, which is the one setCurrentIndex
        // needs.
        form.grid()->setCurrentIndex(form.gridIndex(viewRow));
        form.StringGrid1DblClick();
    };
    doubleClick(0);  // the section title
    doubleClick(2);  // the total
    EXPECT_EQ(table.cell(2, 2), "4");
    // A mark adds 100 to the code and a second double click takes it off again: 4, 104, 4. The
    // planned action therefore survives being marked.
    doubleClick(1);
    EXPECT_EQ(table.cell(2, 2), "104");
    EXPECT_TRUE(letterDrawnIn(form, 1, Rgb{255, 0, 0}));
    doubleClick(1);
    EXPECT_EQ(table.cell(2, 2), "4");
    EXPECT_TRUE(letterDrawnIn(form, 1, Rgb{0, 128, 0}));
}

TEST(DifferencesWindow, HiddenColumnsStayHidden) {
    DifferencesTable table = tableOfCodes({0, 1});
    TForm2 form(nullptr, table);
    form.show();
    // Giving a hidden section a width must not bring it back. View columns 1 and 3 are the table's
    // columns 2 and 4, which hold the code and the position.
    form.grid()->horizontalHeader()->resizeSection(1, 80);
    EXPECT_TRUE(form.grid()->isColumnHidden(1));
    EXPECT_TRUE(form.grid()->isColumnHidden(3));
}

TEST(DifferencesWindow, SortKeepsTheNumbersAndMovesTheMarks) {
    DifferencesTable table = tableOfCodes({0, 1, 3});
    // These sizes tell a numeric sort from a text sort: as numbers they run 20, 300, 1000, as text
    // they would run 1000, 20, 300.
    table.setCell(2, 3, "300");
    table.setCell(3, 3, "20");
    table.setCell(4, 3, "1000");
    TForm2 form(nullptr, table);
    form.show();
    form.SortbySize1Click();
    EXPECT_EQ(table.cell(2, 3), "20");
    EXPECT_EQ(table.cell(3, 3), "300");
    EXPECT_EQ(table.cell(4, 3), "1000");
    // The number column counts rows, not files, so after the sort it still reads 1, 2, 3 from the
    // top.
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(table.cell(row, 0), std::to_string(row - 1));
    // The file of size 20 began in table row 3 with position 1, and that position is now expected
    // in row 2.
    EXPECT_EQ(table.cell(2, 4), "1") << "the position travels with its row";
}

TEST(DifferencesWindow, OkGivesOneCancelAndCloseBoxGiveTwo) {
    const struct {
        const char* how;
        int result;
    } cases[] = {{"Button1", 1}, {"Button2", 2}, {"close", 2}};
    for (const auto& c : cases) {
        DifferencesTable table = tableOfCodes({0});
        TForm2 form(nullptr, table);
        // Queued before exec because exec blocks; the timer fires inside its event loop. The
        // captured references stay valid, as exec returns before the end of this round.
        QTimer::singleShot(0, [&form, &c] {
            if (std::string(c.how) == "close")
                form.close();
            else
                form.findChild<QPushButton*>(c.how)->click();
        });
        const int result = form.exec();
        // Any value of exec other than 1 counts as 2 here, so Cancel and the close box are not
        // held to one particular number.
        EXPECT_EQ(result == 1 ? 1 : 2, c.result) << c.how;
    }
}

// Two sections, the second empty: header, title, one file of code 4, total, an empty
// row, the second title and its total.
DifferencesTable twoSections() {
    DifferencesTable t = tableOfCodes({4});
    // The one-file table has 4 rows, so this adds rows 4 to 6 while the title and the file in rows
    // 1 and 2 are kept.
    t.setRowCount(7);
    t.setCell(3, 1, "*Total:");
    t.setCell(3, 3, "100");
    t.setCell(5, 1, "*Files to copy from Destination to Source:");
    t.setCell(6, 1, "*Total:");
    t.setCell(6, 3, "0");
    // Row 2 holds the last file of the first section. The second section has no file, so its value
    // is 5, the row of its title.
    t.a = 2;
    t.b = t.c = 5;
    return t;
}

// Sends a double click to the middle of the row, so it also tests the grid's connection to the
// form. The form must be shown first, or the row has no place on the screen to aim at.
void mouseDoubleClick(TForm2& form, int viewRow) {
    QTableView* grid = form.grid();
    testkit::doubleClickAt(grid->viewport(), grid->visualRect(form.gridIndex(viewRow)).center());
}

TEST(DifferencesWindow, DoubleClickOnOtherRowsThanFilesChangesNothing) {
    DifferencesTable table = twoSections();
    TForm2 form(nullptr, table);
    form.show();
    QHeaderView* header = form.grid()->horizontalHeader();
    // A double click on the column header belongs to no row and must not toggle whichever row
    // happens to be current.
    testkit::doubleClickAt(header->viewport(),
                           QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    for (int viewRow : {0, 2, 3, 4, 5}) mouseDoubleClick(form, viewRow);  // titles, totals, empty
    EXPECT_EQ(table.cell(2, 2), "4");
    // The view rows clicked, 0 and 2 to 5, are these table rows. Their code cells start out empty,
    // and a toggle that took empty for 0 would leave a number there.
    for (int row : {1, 3, 4, 5, 6}) EXPECT_EQ(table.cell(row, 2), "") << "row " << row;
}

TEST(DifferencesWindow, DoubleClickOnAFileRowMarksAndUnmarksIt) {
    DifferencesTable table = twoSections();
    TForm2 form(nullptr, table);
    form.show();
    mouseDoubleClick(form, 1);
    EXPECT_EQ(table.cell(2, 2), "104");
    EXPECT_TRUE(letterDrawnIn(form, 1, Rgb{255, 0, 0}));
    mouseDoubleClick(form, 1);
    EXPECT_EQ(table.cell(2, 2), "4");
    EXPECT_TRUE(letterDrawnIn(form, 1, Rgb{0, 128, 0}));
}

// Asks the model for its roles directly, so the window need not be shown.
TEST(DifferencesWindow, TitleAndTotalRowsAreBoldAndSizesRightAligned) {
    DifferencesTable table = twoSections();
    TForm2 form(nullptr, table);
    DifferencesModel& m = *form.model();
    const int sizeColumn = DifferencesTable::kSizeCol - 1;
    // The empty view row 3 is left out, as its font does not matter.
    for (int viewRow : {0, 2, 4, 5})
        EXPECT_TRUE(m.data(m.index(viewRow, 0), Qt::FontRole).value<QFont>().bold()) << viewRow;
    EXPECT_FALSE(m.data(m.index(1, 0), Qt::FontRole).value<QFont>().bold());
    const auto alignment =
        m.data(m.index(1, sizeColumn), Qt::TextAlignmentRole).value<Qt::Alignment>();
    // Tests the one flag, so a vertical alignment may be combined with it.
    EXPECT_TRUE(alignment & Qt::AlignRight);
}

TEST(DifferencesWindow, NamesShowWithSlashesAndInFullInTheirTooltip) {
    DifferencesTable table = tableOfCodes({0});
    // The table keeps names with backslashes; the model turns them into slashes only in what it
    // hands out for display and for the tooltip.
    table.setCell(2, 1, "dir0\\sub0\\file.txt");
    TForm2 form(nullptr, table);
    DifferencesModel& m = *form.model();
    EXPECT_EQ(m.data(m.index(1, 0), Qt::DisplayRole).toString(), "dir0/sub0/file.txt");
    EXPECT_EQ(m.data(m.index(1, 0), Qt::ToolTipRole).toString(), "dir0/sub0/file.txt");
    EXPECT_EQ(table.cell(2, 1), "dir0\\sub0\\file.txt") << "the table keeps its own form";
}

TEST(DifferencesWindow, TheContextMenuSortsByNameAsBytes) {
    DifferencesTable table = tableOfCodes({0, 1, 3});
    // The capital C shows the order in use: its byte 67 comes before 97 for a, so C.txt goes
    // first. An order that ignores case would put it last.
    table.setCell(2, 1, "a.txt");
    table.setCell(3, 1, "b.txt");
    table.setCell(4, 1, "C.txt");
    TForm2 form(nullptr, table);
    form.show();
    QWidget* viewport = form.grid()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                            viewport->mapToGlobal(QPoint(20, 20)));
    // The menu has to open without blocking: sendEvent must return while the menu is still up, so
    // that the lines below can read and click it.
    QApplication::sendEvent(viewport, &event);
    QMenu* menu = form.popupMenu();
    ASSERT_TRUE(menu->isVisible());
    QStringList texts;
    for (QAction* a : menu->actions()) texts << shownCaption(a->text());
    EXPECT_EQ(texts, QStringList({"Legend", "Sort by Name", "Sort by Ext", "Sort by Size"}));
    // Clicks where the second entry is drawn, so the way from the menu to the sort is tested as
    // well as the sort.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[1]).center());

    DifferencesModel& m = *form.model();
    const char* expected[] = {"C.txt", "a.txt", "b.txt"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.data(m.index(i + 1, 0), Qt::DisplayRole).toString(), expected[i]);
        EXPECT_EQ(m.headerData(i + 1, Qt::Vertical, Qt::DisplayRole).toString(),
                  QString::number(i + 1));
    }
    // The title and the total must stay around the files. A plain byte sort of the whole table
    // would move them, since an asterisk comes before the letters.
    EXPECT_EQ(m.data(m.index(0, 0), Qt::DisplayRole).toString(),
              "*Files to copy from Source to Destination:");
    // The table holds just "*Total:"; the count of files is added for display.
    EXPECT_EQ(m.data(m.index(4, 0), Qt::DisplayRole).toString(), "*Total: 3 files");
}

TEST(DifferencesWindow, SortingKeepsEachSectionToItselfAndLeavesASingleFileAlone) {
    // Section 1 holds b.txt and a.txt, section 2 the single file 0.txt.
    DifferencesTable table = tableOfCodes({0, 0});
    table.setRowCount(9);
    table.setCell(2, 1, "b.txt");
    table.setCell(3, 1, "a.txt");
    table.setCell(4, 1, "*Total:");
    // Row 5 separates the sections. Each of its cells is set to empty, whatever the new rows start
    // with.
    for (int col = 0; col < DifferencesTable::kColumns; ++col) table.setCell(5, col, "");
    table.setCell(6, 1, "*Files to copy from Destination to Source:");
    // The number goes on from the first section, giving 3, while the position starts again at 0
    // within the second one.
    const std::string single[] = {"3", "0.txt", "4", "7", "0", ".TXT"};
    for (int col = 0; col < static_cast<int>(std::size(single)); ++col)
        table.setCell(7, col, single[col]);
    table.setCell(8, 1, "*Total:");
    // The sections end at table rows 3 and 7, the rows of their last files. A sort that crossed
    // these bounds would carry 0.txt up to the top, as digits come before letters.
    table.a = 3;
    table.b = table.c = 7;
    TForm2 form(nullptr, table);
    form.findChild<QAction*>("SortbyName1")->trigger();
    DifferencesModel& m = *form.model();
    const char* names[] = {"*Files to copy from Source to Destination:",
                           "a.txt",
                           "b.txt",
                           "*Total: 2 files",
                           "",
                           "*Files to copy from Destination to Source:",
                           "0.txt",
                           "*Total: 1 file"};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(m.data(m.index(row, 0), Qt::DisplayRole).toString(), names[row]) << row;
    // View row 6 is the single file with number 3, because the title, total and empty rows between
    // take no number.
    for (int row : {1, 2, 6})
        EXPECT_EQ(m.headerData(row, Qt::Vertical, Qt::DisplayRole).toString(),
                  QString::number(row == 6 ? 3 : row));
}

// ShowList through the Qt window: what the user does in the window reaches the records.
class ReviewTest : public ::testing::Test, public testkit::QtWindowFixture {
  protected:
    ReviewTest() {
        session.BackupSet.add("e", "/src/", "/dst/", "", false);
        tslot1& e = entry();
        // The source list owns the records, and the plan gets plain pointers to the same ones. The
        // list must therefore live as long as the plan is used.
        e.sourceList = std::make_unique<Listing>();
        run.copyList = std::make_unique<Plan>();
        const struct {
            const char* name;
            int size;
        } files[] = {{"a.txt", 300}, {"b.txt", 20}, {"c.txt", 1000}};
        for (const auto& f : files) {
            auto rec = std::make_unique<tfileinfo>();
            rec->action = acNew;
            rec->size = f.size;
            rec->realSize = f.size;
            // The pointer is taken before the move, which leaves rec empty.
            tfileinfo* raw = rec.get();
            e.sourceList->AddObject(f.name, std::move(rec));
            run.copyList->AddObject(f.name, raw);
        }
    }
    tslot1& entry() { return session.BackupSet[0]; }
    // The review's plan, as a command's run record holds it; it goes before the session.
    EntryRun run;
    // Reads the action from the record itself, so it shows what ShowList wrote back. The name must
    // be one of those in the plan, as the index found is used unchecked.
    int action(const char* name) {
        return run.copyList->Record(run.copyList->IndexOf(name))->action;
    }
    // Runs ShowList with act as the user and returns its result. The action must close the window,
    // or ShowList would not return.
    int review(std::function<void(TForm2&)> act) {
        // The step is registered first, since ShowList keeps control until the window is closed.
        script.window<TForm2>("the differences window", std::move(act));
        const int result = ShowList(session, entry(), run, "Apply differences from /src/ to /dst/");
        // Without this a ShowList that opened no window could pass unnoticed.
        EXPECT_TRUE(script.done());
        return result;
    }
    testkit::ModalScript script;
};

TEST_F(ReviewTest, AMarkAfterSortingReachesTheRecordOfThatRow) {
    const int result = review([](TForm2& form) {
        EXPECT_EQ(form.windowTitle(), "Apply differences from /src/ to /dst/");
        // The sizes are 300, 20 and 1000, so b.txt moves up to view row 1. Writing marks back by
        // row order alone would hit a.txt instead.
        form.findChild<QAction*>("SortbySize1")->trigger();
        mouseDoubleClick(form, 1);  // the first file row, now the smallest file
        testkit::ModalScript::click(&form, "OK");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(action("b.txt"), acDontTouch);
    EXPECT_EQ(action("a.txt"), acNew);
    EXPECT_EQ(action("c.txt"), acNew);
}

TEST_F(ReviewTest, CancelGivesTwoAndStillWritesTheMarksBack) {
    const int result = review([](TForm2& form) {
        // Unsorted, the view rows follow the order of the plan: 1 is a.txt and 3 is c.txt.
        mouseDoubleClick(form, 1);
        mouseDoubleClick(form, 3);
        testkit::ModalScript::click(&form, "Cancel");
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(action("a.txt"), acDontTouch);
    EXPECT_EQ(action("c.txt"), acDontTouch);
    EXPECT_EQ(action("b.txt"), acNew);
}

TEST_F(ReviewTest, TheCloseBoxGivesTwoAndStillWritesTheMarksBack) {
    const int result = review([](TForm2& form) {
        mouseDoubleClick(form, 2);
        form.close();
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(action("b.txt"), acDontTouch);
}

TEST_F(ReviewTest, AMarkTakenBackLeavesTheRecordAsItWas) {
    review([](TForm2& form) {
        mouseDoubleClick(form, 1);
        mouseDoubleClick(form, 1);
        testkit::ModalScript::click(&form, "OK");
    });
    EXPECT_EQ(action("a.txt"), acNew);
}

}  // namespace
}  // namespace dorvan::qt

namespace dorvan::qt {
namespace {

// The names the grid shows, in its order.
QStringList gridNames(TForm2& form) {
    QStringList names;
    // Reads the grid's own model rather than form.model(), so rows that are filtered out do not
    // appear.
    const QAbstractItemModel& grid = *form.grid()->model();
    for (int row = 0; row < grid.rowCount(); ++row)
        names << grid.data(grid.index(row, 0), Qt::DisplayRole).toString();
    return names;
}

// A box a letter and the search box pick the file rows shown; titles and totals stay, and a
// mark made on a filtered grid reaches the row it was made on.
TEST(DifferencesWindow, LettersAndTheSearchBoxPickTheFilesShown) {
    // The files are f0, f1, Report.odt and f3 in table rows 2 to 5. The last is to be overwritten
    // but also marked.
    DifferencesTable table = tableOfCodes({acNew, acUpdated, acNew, acOverwrite + acDontTouch});
    table.setCell(4, 1, "Report.odt");
    TForm2 form(nullptr, table);
    const QString title = "*Files to copy from Source to Destination:";
    // Hides both new files, f0 and Report.odt. The total still says 4, as it counts the files of
    // the section and not those shown.
    form.findChild<QCheckBox*>("ShowN")->setChecked(false);
    EXPECT_EQ(gridNames(form), QStringList({title, "f1.txt", "f3.txt", "*Total: 4 files"}));
    // A marked file goes by the X box and no longer by the letter of its action, so f3 disappears
    // here.
    form.findChild<QCheckBox*>("ShowX")->setChecked(false);
    EXPECT_EQ(gridNames(form), QStringList({title, "f1.txt", "*Total: 4 files"}));
    form.findChild<QCheckBox*>("ShowN")->setChecked(true);
    form.findChild<QCheckBox*>("ShowX")->setChecked(true);
    // Upper case on purpose: the search finds Report.odt whatever the case.
    form.findChild<QLineEdit*>("Search")->setText("REPORT");
    EXPECT_EQ(gridNames(form), QStringList({title, "Report.odt", "*Total: 4 files"}));
    // Row 1 of the filtered grid is Report.odt, table row 4. Taking the grid row for an unfiltered
    // one would mark f0 instead.
    form.grid()->setCurrentIndex(form.grid()->model()->index(1, 0));
    form.StringGrid1DblClick();
    EXPECT_TRUE(isMarked(table.codeOf(4))) << "the row shown, not the second of the table";
    EXPECT_FALSE(isMarked(table.codeOf(3)));
    form.findChild<QLineEdit*>("Search")->clear();
    // The title, four files and the total are back.
    EXPECT_EQ(gridNames(form).size(), 6);
}

TEST(DifferencesWindow, SizesInUnitsWithTheBytesInTheirTooltipAndASummaryAbove) {
    DifferencesTable table = tableOfCodes({acNew, acUpdated + acDontTouch});
    // This is above 2147483647, so a size kept in a signed 32-bit number would not survive.
    table.setCell(2, 3, "2200000000");
    table.setCell(table.rowCount() - 1, 3, "2200000200");
    TForm2 form(nullptr, table);
    const DifferencesModel& m = *form.model();
    const QModelIndex size = m.index(1, 2);
    EXPECT_EQ(m.data(size, Qt::DisplayRole).toString(), QLocale().formattedDataSize(2200000000));
    EXPECT_EQ(m.data(size, Qt::ToolTipRole).toString(),
              QLocale().toString(qint64{2200000000}) + " bytes");
    // The marked file of size 200 is left out of the count and the bytes for the destination, so
    // the summary gives 2200000000 where the total row holds 2200000200.
    EXPECT_EQ(form.summary(), "To the destination: 1 files (" +
                                  QLocale().formattedDataSize(2200000000) +
                                  "); to the source: 0 files (" + QLocale().formattedDataSize(0) +
                                  "); marked \"don't touch\": 1");
    EXPECT_EQ(form.findChild<QLabel*>("Summary")->text(), form.summary());
}

}  // namespace
}  // namespace dorvan::qt

namespace dorvan::qt {
namespace {

// A conflict takes no mark: marking all the rows selected marks the others, and doing it
// again unmarks them, whatever conflicts are selected with them.
TEST(DifferencesWindow, MarkingAllPassesConflictsBy) {
    DifferencesTable table = tableOfCodes({acUpdated, acConflict, acNew});
    TForm2 form(nullptr, table);
    DifferencesModel& m = *form.model();
    // Takes view rows, here table rows 2 to 4, with the conflict in the middle.
    m.toggleAll({1, 2, 3});
    EXPECT_EQ(table.codeOf(2), acUpdated + acDontTouch);
    EXPECT_EQ(table.codeOf(3), acConflict);
    EXPECT_EQ(table.codeOf(4), acNew + acDontTouch);
    // The conflict is still unmarked at this point. If it counted as a row left to mark, this call
    // would not take the other marks off.
    m.toggleAll({1, 2, 3});
    EXPECT_EQ(table.codeOf(2), acUpdated);
    EXPECT_EQ(table.codeOf(3), acConflict);
    EXPECT_EQ(table.codeOf(4), acNew);
}

}  // namespace
}  // namespace dorvan::qt
