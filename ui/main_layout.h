#pragma once
// The main window's geometry and the look of its list rows, as pure functions: the window
// asks where each control goes for its size and what colour a row's marker has, and only
// places and paints.
//
// The layout follows the window's outer size: the buttons beside the lists keep 25 pixels
// to the right edge, the lists take the width left of them, and the three lists share the
// height equally, h = (H - 195) / 3 - 2, with the labels, the check box and the BackUp and
// Compare buttons stacked between and below them. Lefts and the sources' button tops keep
// their designed places.

#include <cstdint>
#include <optional>

#include "engine/backup_set.h"
#include "support/main_view.h"
#include "support/rgb.h"

namespace dorvan {

// The window cannot be made smaller than this (outer size).
inline constexpr int kMinWindowWidth = 350;
inline constexpr int kMinWindowHeight = 350;
// Every list row is this high.
inline constexpr int kListRowHeight = 16;

struct LayoutRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }   // one past the last column
    int bottom() const { return top + height; }  // one past the last row
    bool operator==(const LayoutRect&) const = default;
};

// Where the window first opens on the screen, and its outer size then.
inline constexpr LayoutRect kDesignedWindow{238, 144, 571, 507};

struct LayoutPoint {
    int x = 0;
    int y = 0;
    bool operator==(const LayoutPoint&) const = default;
};

// The controls' places in the window's client area.
struct MainLayout {
    LayoutRect sourceLabel;       // "Source"
    LayoutRect destinationLabel;  // "Destination"
    LayoutRect sourceList;        // ListBox1
    LayoutRect destList;          // ListBox2
    LayoutRect otherDestBox;      // CheckBox1, "Other copy destination"
    LayoutRect otherDestList;     // ListBox3
    LayoutRect button1add;        // sources' "Add..."
    LayoutRect button1change;     // sources' "Change..."
    LayoutRect button1delete;     // sources' "Delete..."
    LayoutRect button2add;        // destinations' "Add..."
    LayoutRect button2Change;     // destinations' "Change..."
    LayoutRect updateButton;      // destinations' "Update"
    LayoutRect button3add;        // other destinations' "Change..."
    LayoutRect backUpButton;      // "BackUp"
    LayoutRect compareButton;     // "Compare"
};

// The height each list gets in a window of outer height H: (H - 195) / 3 - 2.
int listHeight(int outerHeight);

// Every control's place for a window of this outer size. A size below the minimum is laid
// out as the minimum.
MainLayout mainLayout(int outerWidth, int outerHeight);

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
};

// The look of row of the list: sources grey (with an "F" for a single file); destinations
// blue while the entry's listing is current, red otherwise; other destinations black while
// "Other copy destination" is checked, white with grey text while it is not. A row without
// an entry counts as not current and not single.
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
