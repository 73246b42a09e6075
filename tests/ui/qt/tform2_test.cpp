#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QPushButton>
#include <QTimer>

#include "support/differences_table.h"
#include "ui/qt/tform2.h"

namespace dorvan::qt {
namespace {

// A table of one section with a row per code: header, title, the file rows, the total.
DifferencesTable tableOfCodes(const std::vector<int>& codes) {
    DifferencesTable t;
    t.setRowCount(static_cast<int>(codes.size()) + 3);
    t.setCell(0, 1, "Name");
    t.setCell(0, 3, "Size");
    t.setCell(0, 5, "Type");
    t.setCell(1, 1, "*Files to copy from Source to Destination:");
    for (size_t i = 0; i < codes.size(); ++i) {
        const int row = static_cast<int>(i) + 2;
        t.setCell(row, 0, std::to_string(i + 1));
        t.setCell(row, 1, "f" + std::to_string(i) + ".txt");
        t.setCell(row, 2, std::to_string(codes[i]));
        t.setCell(row, 3, std::to_string(100 * (i + 1)));
        t.setCell(row, 4, std::to_string(i));
        t.setCell(row, 5, ".TXT");
    }
    t.setCell(t.rowCount() - 1, 1, "*Total:");
    t.a = t.b = t.c = static_cast<int>(codes.size()) + 1;
    return t;
}

// Whether the right strip of the number column in this view row holds the colour.
bool letterDrawnIn(TForm2& form, int viewRow, QColor colour) {
    QHeaderView* numbers = form.grid()->verticalHeader();
    const QImage image = numbers->viewport()->grab().toImage();
    const int top = numbers->sectionViewportPosition(viewRow);
    const int height = numbers->sectionSize(viewRow);
    for (int y = top; y < top + height; ++y)
        for (int x = image.width() - 14; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

TEST(DifferencesWindow, DrawsTheLetterOfEachCodeInItsColour) {
    const struct {
        int code;
        QColor colour;
    } cases[] = {{0, QColor(255, 255, 0)}, {1, QColor(0, 0, 255)},   {2, QColor(0, 0, 255)},
                 {3, QColor(0, 0, 255)},   {4, QColor(0, 128, 0)},   {5, QColor(0, 128, 0)},
                 {6, QColor(0, 0, 0)},     {104, QColor(255, 0, 0)}};
    std::vector<int> codes;
    for (const auto& c : cases) codes.push_back(c.code);
    codes.push_back(7);
    codes.push_back(99);
    DifferencesTable table = tableOfCodes(codes);
    TForm2 form(nullptr, table);
    form.show();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(letterDrawnIn(form, static_cast<int>(i) + 1, cases[i].colour)) << "code " << cases[i].code;
    for (int viewRow : {static_cast<int>(std::size(cases)) + 1, static_cast<int>(std::size(cases)) + 2})
        for (const auto& c : cases)
            EXPECT_FALSE(letterDrawnIn(form, viewRow, c.colour)) << "no letter for codes 7..99";
}

TEST(DifferencesWindow, DoubleClickTogglesFileRowsOnly) {
    DifferencesTable table = tableOfCodes({4});
    TForm2 form(nullptr, table);
    form.show();
    auto doubleClick = [&](int viewRow) {
        form.grid()->setCurrentIndex(form.model()->index(viewRow, 0));
        form.StringGrid1DblClick();
    };
    doubleClick(0);  // the section title
    doubleClick(2);  // the total
    EXPECT_EQ(table.cell(2, 2), "4");
    doubleClick(1);
    EXPECT_EQ(table.cell(2, 2), "104");
    EXPECT_TRUE(letterDrawnIn(form, 1, QColor(255, 0, 0)));
    doubleClick(1);
    EXPECT_EQ(table.cell(2, 2), "4");
    EXPECT_TRUE(letterDrawnIn(form, 1, QColor(0, 128, 0)));
}

TEST(DifferencesWindow, HiddenColumnsStayHidden) {
    DifferencesTable table = tableOfCodes({0, 1});
    TForm2 form(nullptr, table);
    form.show();
    form.grid()->horizontalHeader()->resizeSection(1, 80);
    EXPECT_TRUE(form.grid()->isColumnHidden(1));
    EXPECT_TRUE(form.grid()->isColumnHidden(3));
}

TEST(DifferencesWindow, SortKeepsTheNumbersAndMovesTheMarks) {
    DifferencesTable table = tableOfCodes({0, 1, 3});
    table.setCell(2, 3, "300");
    table.setCell(3, 3, "20");
    table.setCell(4, 3, "1000");
    TForm2 form(nullptr, table);
    form.show();
    form.SortbySize1Click();
    EXPECT_EQ(table.cell(2, 3), "20");
    EXPECT_EQ(table.cell(3, 3), "300");
    EXPECT_EQ(table.cell(4, 3), "1000");
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(table.cell(row, 0), std::to_string(row - 1));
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
        QTimer::singleShot(0, [&form, &c] {
            if (std::string(c.how) == "close")
                form.close();
            else
                form.findChild<QPushButton*>(c.how)->click();
        });
        const int result = form.exec();
        EXPECT_EQ(result == 1 ? 1 : 2, c.result) << c.how;
    }
}

}  // namespace
}  // namespace dorvan::qt
