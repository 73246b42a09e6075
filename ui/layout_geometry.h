#pragma once
// The plain geometry of the windows' layout rules: places and sizes in pixels, the frame
// that the rules count into a window's outer size, and what a control needs for its caption.

namespace dorvan {

struct LayoutRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }   // one past the last column
    int bottom() const { return top + height; }  // one past the last row
    bool operator==(const LayoutRect&) const = default;
};

struct LayoutSize {
    int width = 0;
    int height = 0;
    bool operator==(const LayoutSize&) const = default;
};

struct LayoutPoint {
    int x = 0;
    int y = 0;
    bool operator==(const LayoutPoint&) const = default;
};

// The frame around a window's client area, as the rules count outer sizes: the borders and
// the title bar.
inline constexpr int kWindowFrameWidth = 8;
inline constexpr int kWindowFrameHeight = 30;

// What a control needs for its caption in the window's font, in pixels: 0 where it needs no
// more than its designed size. The windows measure it (ui/qt).
struct ControlNeed {
    int width = 0;
    int height = 0;
};

}  // namespace dorvan
