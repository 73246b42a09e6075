/*
 * Pins down how a row of the three lists looks: the marker colour, the optional text colour, the
 * single-file letter and where they are placed. Each table case builds a one-entry set and passes
 * it to rowLook with the state of the check box. The other tests cover rows without an entry,
 * pixel positions and which list leads the selection.
 */
#include "ui/row_look.h"

#include <gtest/gtest.h>

namespace dorvan {
namespace {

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
    // Flags that should not matter differ as well: both source cases stay grey although destListed
    // and checked change, while an other destination follows checked, black when set and white
    // with grey text when not.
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

// Entry 0 is listed and single, so a row that fell back to it would show blue or the letter; rows
// 1 and -1 must not.
TEST(RowLook, ARowWithoutAnEntryCountsAsNotSet) {
    tnsbackup set;
    set.add("x", "/s/", "/d/", "", true);
    set[0].destListed = true;
    EXPECT_EQ(rowLook(set, kDestList, 1, false).marker, kMarkerRed);
    EXPECT_EQ(rowLook(set, kDestList, -1, false).marker, kMarkerRed);
    EXPECT_FALSE(rowLook(set, kSourceList, 1, false).letterF);
}

TEST(RowLook, MarkerTextAndLetterPlaces) {
    const LayoutRect row{0, 32, 300, kListRowHeight};
    const LayoutRect marker = markerRect(row);
    EXPECT_EQ(marker, (LayoutRect{1, 33, 13, 14}));
    EXPECT_EQ(marker.right(), 14);
    EXPECT_EQ(marker.bottom(), 47);
    EXPECT_EQ(rowTextOrigin(row), (LayoutPoint{17, 32}));
    EXPECT_EQ(letterOrigin(marker, 7), (LayoutPoint{4, 34}));  // 1 + (14 - 7 - 1) / 2
    // (14 - 8 - 1) / 2 gives 2, so the letter starts at 1 + 2 = 3.
    EXPECT_EQ(letterOrigin(marker, 8), (LayoutPoint{3, 34}));  // halves truncate
}

TEST(RowLook, OnlyTheActiveListLeadsTheSelection) {
    EXPECT_TRUE(leadsSelection(2, kDestList));
    EXPECT_FALSE(leadsSelection(2, kSourceList));
    EXPECT_FALSE(leadsSelection(0, kSourceList));
}

}  // namespace
}  // namespace dorvan
