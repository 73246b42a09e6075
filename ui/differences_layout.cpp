/*
 * Computes where the differences window's grid and two buttons go, and the smallest window that
 * holds them. Both functions use buttonSize and the same margins, so a window of the minimum size
 * yields exactly the requested grid height.
 */
#include "ui/differences_layout.h"

#include <algorithm>

namespace dorvan {

namespace {

constexpr int kOkLeft = 30;
constexpr int kCancelRight = 88;    // 210 less the designed button width
constexpr int kButtonsBottom = 46;  // 70 less the designed button height
constexpr int kGridGap = 30;        // between the grid's bottom and the buttons
constexpr int kButtonsApart = 10;

LayoutSize buttonSize(ControlNeed need) {
    return {std::max(kDifferencesButton.width, need.width),
            std::max(kDifferencesButton.height, need.height)};
}

}  // namespace

DifferencesLayout differencesLayout(int W, int H, ControlNeed need) {
    const LayoutSize b = buttonSize(need);
    // With a height of 480 and the designed button, top is 480 - 46 - 24 = 410 and the grid is 380
    // high.
    const int top = H - kButtonsBottom - b.height;
    DifferencesLayout l;
    l.ok = {kOkLeft, top, b.width, b.height};
    l.cancel = {W - kCancelRight - b.width, top, b.width, b.height};
    l.grid = {0, 0, W - kWindowFrameWidth, std::max(0, top - kGridGap)};
    return l;
}

LayoutSize differencesMinimumSize(int gridHeight, ControlNeed need) {
    const LayoutSize b = buttonSize(need);
    return {kOkLeft + 2 * b.width + kButtonsApart + kCancelRight,
            gridHeight + kGridGap + b.height + kButtonsBottom};
}

}  // namespace dorvan
