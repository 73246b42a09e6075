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
//
// Those are the places for the desktop's usual font. A larger font needs more room for the
// captions: the window measures what its controls need (MainMetrics), every control gets at
// least that, the controls below a grown one move down by as much, and the lists share
// what height is left. With needs that fit the designed sizes nothing moves.

#include <optional>

#include "engine/backup_set.h"
#include "ports/main_view.h"
#include "support/rgb.h"
#include "ui/layout_geometry.h"

namespace dorvan {

// The window cannot be made smaller than this (outer size), nor smaller than what keeps its
// controls apart (minimumOuterSize).
inline constexpr int kMinWindowWidth = 350;
inline constexpr int kMinWindowHeight = 350;
// Every list row is this high, or as high as the font needs.
inline constexpr int kListRowHeight = 16;

// Where the window first opens on the screen, and its outer size then.
inline constexpr LayoutRect kDesignedWindow{238, 144, 571, 507};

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

// What the controls need for their captions in the window's font (0: the designed size).
struct MainMetrics {
    ControlNeed sourceLabel;
    ControlNeed destinationLabel;
    ControlNeed otherDestBox;
    ControlNeed sideButton;    // the widest and tallest of the seven beside the lists
    ControlNeed bottomButton;  // "BackUp" and "Compare"
    int menuBarWidth = 0;      // all the menus in one row
    int barsHeight = 0;        // the menu bar and the status bar together
    int rowHeight = 0;         // a list row
};

// The height each list gets in a window of outer height H: (H - 195) / 3 - 2, less what
// grown captions take.
int listHeight(int outerHeight, const MainMetrics& metrics = {});

// Every control's place for a window of this outer size. A size below the minimum is laid
// out as the minimum.
MainLayout mainLayout(int outerWidth, int outerHeight, const MainMetrics& metrics = {});

// The smallest outer size at which every control is visible and apart from the others (the
// columns of buttons beside the lists do not run into each other, the menus fit in one row),
// never below kMinWindowWidth by kMinWindowHeight.
LayoutSize minimumOuterSize(const MainMetrics& metrics = {});
// The outer size the window opens with: the designed one, grown to the minimum.
LayoutSize openingOuterSize(const MainMetrics& metrics = {});
// The height of a list row.
int rowHeight(const MainMetrics& metrics = {});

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
