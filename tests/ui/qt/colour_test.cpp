// The action letters, the legend's letters, the list markers and the About box's links read
// against what is behind them (a contrast of at least 4.5:1) in the light and in a dark
// palette, and keep the designed colour where it reads.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include <string>
#include <vector>

#include "palettes.h"
#include "ports/differences_table.h"
#include "qt_fixture.h"
#include "support/action_table.h"
#include "ui/about_box.h"
#include "ui/qt/colour.h"
#include "ui/qt/tform2.h"
#include "ui/qt/tform3.h"
#include "ui/qt/tform6.h"
#include "ui/readable_colour.h"
#include "ui/row_look.h"

namespace dorvan::qt {
namespace {

// Holds a function instead of a finished QPalette, so the palette is built when the fixture of a
// test is constructed and not while the parameters are being listed.
struct PaletteCase {
    const char* name;
    QPalette (*palette)();
};

// The palette member is constructed before the test body runs, so windows created in the body come
// after it, and it is destroyed with the fixture once the body has ended.
class Contrast : public ::testing::TestWithParam<PaletteCase> {
  protected:
    testkit::AppPalette palette{GetParam().palette()};
};

// Converts both widget colours to the form contrastRatio takes, so that the result can be held
// against kReadableContrast.
double contrast(const QColor& a, const QColor& b) {
    return contrastRatio(toRgb(a), toRgb(b));
}

// Whether the image holds the colour somewhere in the rectangle.
bool holds(const QImage& image, const QRect& area, const QColor& colour) {
    // QRect's bottom() and right() are the last row and column inside it, hence the <=. The area
    // is clipped to the image: rows 90 to 109 in an image 100 high are searched from 90 to 99, and
    // an area wholly outside gives false.
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

// Checks twice: the colour computed by shownColour must contrast enough with the header's
// background, and that same colour must be found among the pixels really drawn.
TEST_P(Contrast, EveryActionLetterReadsOnTheNumberColumn) {
    DifferencesTable table;
    // The actions start at table row 1, which the grid shows as its row 0, so the table needs one
    // row more than there are actions.
    table.setRowCount(static_cast<int>(kActionTable.size()) + 1);
    for (size_t i = 0; i < kActionTable.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        table.setCell(row, 0, std::to_string(row));
        table.setCell(row, 1, "f.txt");
        table.setCell(row, 2, std::to_string(kActionTable[i].code));
    }
    TForm2 form(nullptr, table);
    form.show();
    QHeaderView* numbers = form.grid()->verticalHeader();
    // The viewport is grabbed, not the whole header, because the section positions used below are
    // relative to it.
    const QImage image = numbers->viewport()->grab().toImage();
    const QColor background = numbers->palette().color(QPalette::Button);
    for (size_t i = 0; i < kActionTable.size(); ++i) {
        const ActionInfo& action = kActionTable[i];
        SCOPED_TRACE(std::string(1, action.letter) + " of code " + std::to_string(action.code));
        const QColor shown = shownColour(action.colour, background, numbers->palette());
        EXPECT_GE(contrast(shown, background), kReadableContrast);
        const int viewRow = static_cast<int>(i);
        // The rightmost 14 pixels of the section, over its full height: in an image 60 wide that
        // is x from 46 to 59. Searching one section keeps the colour of a neighbouring row from
        // satisfying the check.
        const QRect strip(image.width() - 14, numbers->sectionViewportPosition(viewRow), 14,
                          numbers->sectionSize(viewRow));
        EXPECT_TRUE(holds(image, strip, shown)) << "drawn in that colour";
        // The designed colour is demanded under a light palette where it has enough contrast;
        // otherwise a replacement is accepted if it passed the checks above.
        if (contrastRatio(action.colour, toRgb(background)) >= kReadableContrast &&
            !isDarkPalette(numbers->palette())) {
            EXPECT_EQ(toRgb(shown), action.colour) << "the designed colour where it reads";
        }
    }
}

TEST_P(Contrast, TheLegendsLettersRead) {
    LegendForm legend(nullptr);
    const QColor background = legend.palette().color(QPalette::Window);
    // The labels are found by their object names, letter1 to letter6, so renaming one in the form
    // fails the assertion below. Their colour is read from the palette, without drawing the
    // legend.
    for (int line = 1; line <= 6; ++line) {
        auto* letter = legend.findChild<QLabel*>(QString("letter%1").arg(line));
        ASSERT_NE(letter, nullptr);
        const QColor colour = letter->palette().color(QPalette::WindowText);
        EXPECT_GE(contrast(colour, background), kReadableContrast) << letter->text().toStdString();
    }
}

TEST_P(Contrast, EveryListMarkerReadsOnItsRowAlsoWhenSelected) {
    testkit::QtWindowFixture main;
    Session& s = main.session;
    s.BackupSet.add("a", "/src/a/", "/dst/a/", "/other/a/", true);
    s.BackupSet.add("b", "/src/b/", "/dst/b/", "/other/b/", false);
    // The two entries differ in the flag passed to add and in destListed, so the lists are
    // examined with rows in different states.
    s.BackupSet[1].destListed = true;
    main.window.refreshLists();
    main.window.show();
    for (bool checked : {false, true}) {
        main.window.otherDestBox()->setChecked(checked);
        // With 0 the first row is selected and the second is not, so one grab shows both looks; -1
        // matches neither row.
        for (int selected : {-1, 0}) {
            for (int tag = kSourceList; tag <= kOtherDestList; ++tag)
                main.window.setSelectedRow(tag, selected);
            for (int tag = kSourceList; tag <= kOtherDestList; ++tag) {
                QListWidget* list = main.window.list(tag);
                const QImage image = list->viewport()->grab().toImage();
                for (int row = 0; row < 2; ++row) {
                    SCOPED_TRACE(testing::Message()
                                 << "list " << tag << " row " << row << (checked ? " checked" : "")
                                 << (selected == row ? " selected" : ""));
                    const QRect r = list->visualItemRect(list->item(row));
                    // Behind the marker: the pixel left of it, on the row's own background.
                    const QColor behind = image.pixelColor(r.left(), r.top() + r.height() / 2);
                    const QColor marker = image.pixelColor(r.left() + 2, r.top() + 3);
                    const QColor edge = image.pixelColor(r.left() + 1, r.top() + r.height() / 2);
                    // One contrasting sample is enough, since a marker need not cover both points:
                    // ratios of 1.0 and 5.2 give 5.2, which passes a limit of 4.5.
                    EXPECT_GE(std::max(contrast(marker, behind), contrast(edge, behind)),
                              kReadableContrast);
                }
            }
        }
    }
}

TEST_P(Contrast, TheAboutBoxLinksRead) {
    testkit::QtWindowFixture main;
    TForm6 about(nullptr, main.session);
    const QColor background = about.palette().color(QPalette::Window);
    for (const char* name : {"Label1", "Label3", "Label5"}) {
        auto* link = about.findChild<QLabel*>(name);
        ASSERT_NE(link, nullptr);
        const QColor colour = link->palette().color(QPalette::WindowText);
        EXPECT_GE(contrast(colour, background), kReadableContrast) << name;
        // Under a dark palette the link may take another colour, so there the contrast alone is
        // checked.
        if (!isDarkPalette(about.palette())) {
            EXPECT_EQ(toRgb(colour), kLinkColour) << "the designed blue reads on light";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, Contrast,
                         ::testing::Values(PaletteCase{"light", testkit::lightPalette},
                                           PaletteCase{"dark", testkit::darkPalette}),
                         [](const ::testing::TestParamInfo<PaletteCase>& info) {
                             // Becomes the last part of the test's name, as in
                             // Palettes/Contrast.TheLegendsLettersRead/dark. GoogleTest wants
                             // these names unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace dorvan::qt
