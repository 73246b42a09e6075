/*
 * Checks the geometry of the main window and the look of its list rows as plain values, without
 * opening a window. The layout tests feed an outer window size, and in some cases the measured
 * sizes of the captions, into mainLayout and compare the rectangles it returns. The size functions
 * are then tied back to it: what they give as minimum and opening size must lay out without
 * overlaps. The row tests put one entry in a set and ask which marker, text colour and letter each
 * list shows for it.
 */
#include "ui/main_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorvan {
namespace {

TEST(MainLayout, ListHeightSharesTheWindowHeight) {
    // With the designed metrics these pairs fit (height - 201) / 3 rounded down: 507 gives 306 / 3
    // = 102, and 353 gives 152 / 3 = 50. The three lists take equal shares, so a height from 351
    // to 353 leaves them at 50 and the spare units go unused until 354.
    const std::pair<int, int> cases[] = {{507, 102}, {350, 49}, {351, 50}, {353, 50}, {354, 51}};
    for (auto [height, h] : cases) {
        EXPECT_EQ(listHeight(height), h) << height;
        EXPECT_EQ(mainLayout(571, height).sourceList.height, h) << height;
        EXPECT_EQ(mainLayout(571, height).destList.height, h) << height;
        EXPECT_EQ(mainLayout(571, height).otherDestList.height, h) << height;
    }
}

TEST(MainLayout, DesignedSizeStacksTheControls) {
    // Each top follows from the control above it. The source list ends at 16 + 102 = 118, the next
    // label starts 7 below at 125 and its list at 125 + 16 = 141. That list ends at 243, the check
    // box starts 10 below at 253, and the last list ends at 371, 14 above the bottom buttons at
    // 385.
    const MainLayout l = mainLayout(571, 507);
    EXPECT_EQ(l.sourceLabel, (LayoutRect{9, 0, 50, 16}));
    EXPECT_EQ(l.sourceList, (LayoutRect{9, 16, 424, 102}));
    EXPECT_EQ(l.destinationLabel, (LayoutRect{9, 125, 79, 16}));
    EXPECT_EQ(l.destList, (LayoutRect{9, 141, 424, 102}));
    EXPECT_EQ(l.otherDestBox, (LayoutRect{9, 253, 221, 16}));
    EXPECT_EQ(l.otherDestList, (LayoutRect{9, 269, 424, 102}));
    EXPECT_EQ(l.backUpButton, (LayoutRect{9, 385, 120, 31}));
    EXPECT_EQ(l.compareButton, (LayoutRect{138, 385, 120, 31}));
    // The first button of a column starts level with its list, and the others follow in steps of
    // 32, which is a height of 25 and a gap of 7.
    EXPECT_EQ(l.button1add, (LayoutRect{449, 16, 97, 25}));
    EXPECT_EQ(l.button1change, (LayoutRect{449, 48, 97, 25}));
    EXPECT_EQ(l.button1delete, (LayoutRect{449, 80, 97, 25}));
    EXPECT_EQ(l.button2add, (LayoutRect{449, 141, 97, 25}));
    EXPECT_EQ(l.button2Change, (LayoutRect{449, 173, 97, 25}));
    EXPECT_EQ(l.updateButton, (LayoutRect{449, 205, 97, 25}));
    // One unit lower than the other side buttons, 24 instead of 25.
    EXPECT_EQ(l.button3add, (LayoutRect{449, 269, 97, 24}));
}

TEST(MainLayout, ButtonLeftsAndListWidthsFollowTheWidth) {
    for (int width : {350, 571, 800, 1920}) {
        const MainLayout l = mainLayout(width, 600);
        for (const LayoutRect& b : {l.button1add, l.button1change, l.button1delete, l.button2add,
                                    l.button2Change, l.updateButton, l.button3add})
            EXPECT_EQ(b.left, width - 97 - 25) << width;
        // The list ends 16 before the buttons at every width: 9 + (width - 147) against width -
        // 122. At 350 that is 212 and 228.
        for (const LayoutRect& list : {l.sourceList, l.destList, l.otherDestList}) {
            EXPECT_EQ(list.left, 9);
            EXPECT_EQ(list.width, width - 97 - 50) << width;
        }
        EXPECT_EQ(l.backUpButton.left, 9);
        EXPECT_EQ(l.compareButton.left, 138);
    }
}

TEST(MainLayout, SmallerThanTheMinimumIsLaidOutAsTheMinimum) {
    EXPECT_EQ(kMinWindowWidth, 350);
    EXPECT_EQ(kMinWindowHeight, 350);
    // Both sides are below the minimum, so each has to be raised on its own. Unraised, a height of
    // 120 would give the lists a negative share.
    const MainLayout small = mainLayout(100, 120);
    const MainLayout minimum = mainLayout(350, 350);
    EXPECT_EQ(small.sourceList, minimum.sourceList);
    EXPECT_EQ(small.backUpButton, minimum.backUpButton);
    EXPECT_EQ(small.button3add, minimum.button3add);
    EXPECT_GT(minimum.sourceList.height, 0);
}

// Captions as a desktop font of about 11 and of about 14 points needs them.
const MainMetrics kElevenPoints{{59, 18}, {98, 18}, {220, 18}, {88, 22}, {62, 22}, 595, 46, 20};
// The values are assigned by position, so a change to the order of the members of MainMetrics can
// give these numbers another meaning without a compile error.
const MainMetrics kFourteenPoints{{74, 23}, {124, 23}, {272, 22}, {107, 26}, {78, 26}, 724, 56, 24};

// The overlap test sees just the controls in this list, so a new control has to be added here as
// well. The indexes in its failure messages are positions in this list, counted from 0.
std::vector<LayoutRect> controlsOf(const MainLayout& l) {
    return {l.sourceLabel,   l.destinationLabel, l.sourceList,    l.destList,      l.otherDestBox,
            l.otherDestList, l.button1add,       l.button1change, l.button1delete, l.button2add,
            l.button2Change, l.updateButton,     l.button3add,    l.backUpButton,  l.compareButton};
}

// right() and bottom() lie one past the rectangle, so controls that merely touch do not overlap. A
// label from 0 to 16 and a list starting at 16 give 16 < 16, which is false.
bool overlap(const LayoutRect& a, const LayoutRect& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

TEST(MainLayout, TheDesignedFontKeepsTheDesignedSizeAndTheMinimumKeepsControlsApart) {
    EXPECT_EQ(openingOuterSize(), (LayoutSize{571, 507}));
    // The designed 350 by 350 let the columns of buttons beside the lists run into each
    // other: the sources' "Delete..." reached below the destinations' "Add...".
    EXPECT_EQ(minimumOuterSize(), (LayoutSize{359, 420}));
    // With lists of 73 the destinations' "Add..." starts at 16 + 73 + 7 + 16 = 112, clear of the
    // sources' "Delete...", which ends at 80 + 25 = 105. With lists of 49 it would start at 88.
    EXPECT_EQ(listHeight(420), 73);
}

TEST(MainLayout, GrownCaptionsGetTheirRoomAndNothingOverlaps) {
    // The empty braces leave the metrics at their defaults, the same ones that the calls without a
    // metrics argument are checked against.
    const struct {
        const char* font;
        MainMetrics metrics;
    } cases[] = {{"designed", {}}, {"11 points", kElevenPoints}, {"14 points", kFourteenPoints}};
    for (const auto& c : cases) {
        const LayoutSize minimum = minimumOuterSize(c.metrics);
        const LayoutSize opening = openingOuterSize(c.metrics);
        EXPECT_GE(minimum.width, c.metrics.menuBarWidth + kWindowFrameWidth) << c.font;
        EXPECT_GE(opening.width, 571) << c.font;
        EXPECT_GE(opening.height, 507) << c.font;
        for (const LayoutSize size : {minimum, opening}) {
            SCOPED_TRACE(testing::Message()
                         << c.font << " at " << size.width << " x " << size.height);
            const MainLayout l = mainLayout(size.width, size.height, c.metrics);
            const std::vector<LayoutRect> controls = controlsOf(l);
            for (size_t i = 0; i < controls.size(); ++i)
                for (size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(overlap(controls[i], controls[j])) << i << " and " << j;
            EXPECT_GE(l.sourceLabel.width, c.metrics.sourceLabel.width);
            EXPECT_GE(l.destinationLabel.height, c.metrics.destinationLabel.height);
            EXPECT_GE(l.otherDestBox.width, c.metrics.otherDestBox.width);
            EXPECT_GE(l.button3add.width, c.metrics.sideButton.width);
            EXPECT_GE(l.button1delete.height, c.metrics.sideButton.height);
            EXPECT_GE(l.compareButton.width, c.metrics.bottomButton.width);
            EXPECT_GE(l.sourceList.height, 2 * rowHeight(c.metrics));
            EXPECT_EQ(l.destList.height, l.sourceList.height);
            // The client area holds the controls with the bars as measured.
            const int bars = std::max(c.metrics.barsHeight, 47);
            // The size is that of the whole window, so the frame and the bars come off the height
            // before the bottom buttons and their margin of 14 are compared with it.
            EXPECT_LE(l.backUpButton.bottom() + 14, size.height - kWindowFrameHeight - bars);
            EXPECT_LE(l.button1add.right() + 25, size.width);
        }
    }
}

struct LookCase {
    MainList list;
    bool destListed;
    bool single;
    bool checked;
    Rgb marker;
    bool grey;
    bool letterF;
};

TEST(RowLook, MarkersFollowTheEntryAndTheCheckBox) {
    // Each list looks at one flag for its marker: none for the sources, destListed for the
    // destinations, the check box for the other destinations. The remaining flags vary between the
    // rows to show that they have no effect, for example a single entry gets its letter in the
    // source list alone.
    const LookCase cases[] = {
        {kSourceList, false, false, false, kMarkerGrey, false, false},
        {kSourceList, true, true, true, kMarkerGrey, false, true},
        {kDestList, true, false, false, kMarkerBlue, false, false},
        {kDestList, false, true, true, kMarkerRed, false, false},
        {kOtherDestList, true, false, true, kMarkerBlack, false, false},
        {kOtherDestList, true, true, false, kMarkerWhite, true, false},
    };
    for (const auto& c : cases) {
        tnsbackup set;
        set.add("x", "/s/", "/d/", "/o/", c.single);
        set[0].destListed = c.destListed;
        const RowLook look = rowLook(set, c.list, 0, c.checked);
        SCOPED_TRACE(testing::Message() << c.list << c.destListed << c.single << c.checked);
        EXPECT_EQ(look.marker, c.marker);
        EXPECT_EQ(look.text.has_value(), c.grey);
        if (c.grey) {
            EXPECT_EQ(*look.text, (Rgb{128, 128, 128}));
        }
        EXPECT_EQ(look.letterF, c.letterF);
    }
}

TEST(RowLook, ARowWithoutAnEntryCountsAsNotSet) {
    tnsbackup set;
    // The one entry is both listed and single, so a lookup that fell back to it for row 1 or -1
    // would give a blue marker or a letter and fail here.
    set.add("x", "/s/", "/d/", "", true);
    set[0].destListed = true;
    EXPECT_EQ(rowLook(set, kDestList, 1, false).marker, kMarkerRed);
    EXPECT_EQ(rowLook(set, kDestList, -1, false).marker, kMarkerRed);
    EXPECT_FALSE(rowLook(set, kSourceList, 1, false).letterF);
}

TEST(RowLook, MarkerTextAndLetterPlaces) {
    const LayoutRect row{0, 32, 300, kListRowHeight};
    // The marker sits 1 inside the row at the left and top, and ends at 14, which leaves 3 before
    // the text at 17.
    const LayoutRect marker = markerRect(row);
    EXPECT_EQ(marker, (LayoutRect{1, 33, 13, 14}));
    EXPECT_EQ(marker.right(), 14);
    EXPECT_EQ(marker.bottom(), 47);
    EXPECT_EQ(rowTextOrigin(row), (LayoutPoint{17, 32}));
    EXPECT_EQ(letterOrigin(marker, 7), (LayoutPoint{4, 34}));  // 1 + (14 - 7 - 1) / 2
    EXPECT_EQ(letterOrigin(marker, 8), (LayoutPoint{3, 34}));  // halves truncate
}

TEST(RowLook, OnlyTheActiveListLeadsTheSelection) {
    EXPECT_TRUE(leadsSelection(2, kDestList));
    EXPECT_FALSE(leadsSelection(2, kSourceList));
    // An active list of 0 matches no list, not even the first one.
    EXPECT_FALSE(leadsSelection(0, kSourceList));
}

}  // namespace
}  // namespace dorvan
