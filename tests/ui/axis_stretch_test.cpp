#include "ui/axis_stretch.h"

#include <gtest/gtest.h>

namespace dorvan {
namespace {

TEST(AxisStretch, NeedsThatFitMoveNothing) {
    const AxisStretch s({{10, 100, 80}, {120, 50, 0}}, 200);
    for (int x : {0, 10, 60, 110, 120, 170, 200}) EXPECT_EQ(s.map(x), x);
    EXPECT_EQ(s.length(), 200);
}

TEST(AxisStretch, AGrownControlPushesWhatLiesBeyondItAndKeepsTheGaps) {
    // A caption at 10..110 that needs 150, and a button right of it at 120..170.
    const AxisStretch s({{10, 100, 150}, {120, 50, 0}}, 200);
    EXPECT_EQ(s.map(10), 10);
    EXPECT_EQ(s.map(110) - s.map(10), 150);
    EXPECT_EQ(s.map(120) - s.map(110), 10) << "the gap";
    EXPECT_EQ(s.map(170) - s.map(120), 50) << "the button keeps its size";
    EXPECT_EQ(s.length(), 250);
}

TEST(AxisStretch, ControlsInOneColumnGrowTogetherAndOthersKeepTheirLength) {
    // Two rows of a column: a short and a long caption at 10..110, a field beside both.
    const AxisStretch s({{10, 100, 60}, {10, 100, 130}, {120, 60, 0}}, 200);
    EXPECT_EQ(s.map(110) - s.map(10), 130);
    EXPECT_EQ(s.map(180) - s.map(120), 60);
}

TEST(AxisStretch, ASpanAcrossSeveralPiecesGrowsThemInProportion) {
    // A wide group over two columns needs more than both columns together.
    const AxisStretch s({{0, 100, 0}, {100, 100, 0}, {0, 200, 300}}, 200);
    EXPECT_EQ(s.map(100), 150);
    EXPECT_EQ(s.map(200), 300);
    // Every span gets at least its need, rounded up, never short.
    const AxisStretch odd({{3, 7, 10}, {10, 9, 13}}, 30);
    EXPECT_GE(odd.map(10) - odd.map(3), 10);
    EXPECT_GE(odd.map(19) - odd.map(10), 13);
}

}  // namespace
}  // namespace dorvan
