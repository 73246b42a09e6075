/*
 * Works out the sizes, places and colours of list rows from the arguments alone, without painting
 * or keeping state.
 */
#include "ui/row_look.h"

#include <algorithm>

namespace dorvan {

int rowHeight(int fontLineHeight) {
    // A font line of 12 gives 16, one of 18 gives 20.
    return std::max(kListRowHeight, fontLineHeight + 2);
}

RowLook rowLook(const tnsbackup& set, MainList list, int row, bool otherDestChecked) {
    // The range is tested before the set is indexed, so row -1 or an empty set gives null.
    const tslot1* entry = row >= 0 && row < set.Count() ? &set[row] : nullptr;
    RowLook look;
    switch (list) {
        case kSourceList:
            look.marker = kMarkerGrey;
            look.letterF = entry && entry->single;
            break;
        case kDestList:
            look.marker = entry && entry->destListed ? kMarkerBlue : kMarkerRed;
            break;
        case kOtherDestList:
            look.marker = otherDestChecked ? kMarkerBlack : kMarkerWhite;
            look.outlined = !otherDestChecked;
            if (!otherDestChecked) look.text = kDisabledText;
            break;
    }
    return look;
}

LayoutRect markerRect(const LayoutRect& row) {
    return {row.left + 1, row.top + 1, 13, row.height - 2};
}

LayoutPoint rowTextOrigin(const LayoutRect& row) {
    return {row.left + 17, row.top};
}

LayoutPoint letterOrigin(const LayoutRect& marker, int glyphWidth) {
    // With marker.left 1, width 13 and a glyph of 6, (14 - 6 - 1) / 2 is 3, so x is 4.
    return {marker.left + (marker.right() - glyphWidth - marker.left) / 2, marker.top + 1};
}

bool leadsSelection(int activeList, MainList list) {
    return activeList == list;
}

}  // namespace dorvan
