#pragma once
// The differences window's geometry as pure functions. Designed at 239, 123 with the outer
// size 685 x 480: for the outer size W x H the buttons' top is H - 70, "OK" is at left 30,
// "Cancel" at left W - 210, and the grid, over the full width, is H - 100 high.
//
// Buttons that a larger font makes bigger keep their outer edges: their bottom 46 pixels
// above the window's, "OK" 30 in from the left and "Cancel" 88 in from the right; the grid
// ends 30 pixels above them. With the designed button size that is the designed rule.

#include "ui/layout_geometry.h"

namespace dorvan {

inline constexpr LayoutRect kDesignedDifferencesWindow{239, 123, 685, 480};
inline constexpr LayoutSize kDifferencesButton{122, 24};

struct DifferencesLayout {
    LayoutRect grid;
    LayoutRect ok;      // Button1
    LayoutRect cancel;  // Button2
};

// Where the grid and the two buttons go in a window of this outer size.
DifferencesLayout differencesLayout(int outerWidth, int outerHeight, ControlNeed button = {});

// The smallest outer size that keeps the two buttons apart and the grid at least gridHeight
// high.
LayoutSize differencesMinimumSize(int gridHeight, ControlNeed button = {});

}  // namespace dorvan
