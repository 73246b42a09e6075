#pragma once
// The look of the main window's list rows, as pure functions: what colour a row's marker
// has, where the marker, the text and a single file's "F" go in the row's rectangle, and
// which list leads the shared selection. The window only paints.

#include <optional>

#include "engine/backup_set.h"
#include "ports/main_view.h"
#include "support/rgb.h"

namespace dorvan {

// A place in a list row, in pixels.
struct LayoutRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }   // one past the last column
    int bottom() const { return top + height; }  // one past the last row
    bool operator==(const LayoutRect&) const = default;
};

struct LayoutPoint {
    int x = 0;
    int y = 0;
    bool operator==(const LayoutPoint&) const = default;
};

// Every list row is this high, or as high as the font needs.
inline constexpr int kListRowHeight = 16;
// The height of a list row for a font whose lines are this high.
int rowHeight(int fontLineHeight);

inline constexpr Rgb kMarkerGrey{128, 128, 128};
inline constexpr Rgb kMarkerBlue{0, 0, 255};
inline constexpr Rgb kMarkerRed{255, 0, 0};
inline constexpr Rgb kMarkerBlack{0, 0, 0};
inline constexpr Rgb kMarkerWhite{255, 255, 255};
inline constexpr Rgb kDisabledText{128, 128, 128};

// How one list row is painted beyond its text and the platform's selection colours.
struct RowLook {
    Rgb marker;
    std::optional<Rgb> text;  // a colour of its own, or none for the current one
    bool letterF = false;     // an "F" on the marker: a single-file source
    // The marker is the row's background colour: drawn with an outline in the text colour,
    // so that an unused other destination still shows an (empty) box.
    bool outlined = false;
};

// The look of row of the list: sources grey (with an "F" for a single file); destinations
// blue while the entry's listing is current, red otherwise; other destinations black while
// "Other copy destination" is checked, white (outlined) with grey text while it is not. A
// row without an entry counts as not current and not single.
RowLook rowLook(const tnsbackup& set, MainList list, int row, bool otherDestChecked);

// The marker inside a row's rectangle: from (left + 1, top + 1) to (left + 14, bottom - 1).
LayoutRect markerRect(const LayoutRect& row);
// Where the row's text starts: 17 pixels in, at the row's top.
LayoutPoint rowTextOrigin(const LayoutRect& row);
// Where the "F" of glyphWidth pixels goes: centred across the marker (halves truncated),
// one pixel below its top. It is drawn clipped to the marker.
LayoutPoint letterOrigin(const LayoutRect& marker, int glyphWidth);

// Whether the list's selection is copied to the other two: it is when the list is the one
// that last received the focus (ActiveList).
bool leadsSelection(int activeList, MainList list);

}  // namespace dorvan
