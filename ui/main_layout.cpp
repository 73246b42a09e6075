#include "ui/main_layout.h"

#include <algorithm>

namespace dorvan {

namespace {

// Designed places (left, top, width, height) of what the rule moves or keeps.
constexpr LayoutRect kSourceLabel{9, 0, 50, 16};
constexpr LayoutRect kDestinationLabel{9, 128, 79, 16};
constexpr LayoutRect kOtherDestBox{9, 265, 221, 16};
constexpr LayoutRect kSourceListPlace{9, 16, 336, 100};
constexpr LayoutRect kButton1add{352, 16, 97, 25};
constexpr LayoutRect kButton1change{352, 48, 97, 25};
constexpr LayoutRect kButton1delete{352, 80, 97, 25};
constexpr LayoutRect kButton2add{352, 144, 97, 25};
constexpr LayoutRect kButton2Change{352, 176, 97, 25};
constexpr LayoutRect kUpdateButton{352, 208, 97, 25};
constexpr LayoutRect kButton3add{352, 281, 97, 24};
constexpr LayoutRect kBackUpButton{9, 394, 120, 31};
constexpr LayoutRect kCompareButton{138, 394, 120, 31};

constexpr int kRightMargin = 25;
constexpr int kListMargin = 50;
constexpr int kButtonGap = 7;

LayoutRect at(LayoutRect designed, int top) {
    designed.top = top;
    return designed;
}

// A button beside the lists: kept kRightMargin pixels from the right edge.
LayoutRect besideLists(LayoutRect designed, int outerWidth, int top) {
    designed.left = outerWidth - designed.width - kRightMargin;
    designed.top = top;
    return designed;
}

LayoutRect list(int top, int width, int height) {
    return {kSourceListPlace.left, top, width, height};
}

}  // namespace

int listHeight(int outerHeight) {
    return (outerHeight - 195) / 3 - 2;
}

MainLayout mainLayout(int outerWidth, int outerHeight) {
    const int W = std::max(outerWidth, kMinWindowWidth);
    const int h = listHeight(std::max(outerHeight, kMinWindowHeight));
    const int listWidth = W - kButton1add.width - kListMargin;

    MainLayout l;
    l.sourceLabel = kSourceLabel;
    l.sourceList = list(kSourceListPlace.top, listWidth, h);
    l.destinationLabel = at(kDestinationLabel, l.sourceList.top + h + 7);
    l.destList = list(l.destinationLabel.bottom(), listWidth, h);
    l.otherDestBox = at(kOtherDestBox, l.destList.top + h + 10);
    l.otherDestList = list(l.otherDestBox.bottom(), listWidth, h);
    l.backUpButton = at(kBackUpButton, l.otherDestList.top + h + 14);
    l.compareButton = at(kCompareButton, l.backUpButton.top);

    l.button1add = besideLists(kButton1add, W, kButton1add.top);
    l.button1change = besideLists(kButton1change, W, kButton1change.top);
    l.button1delete = besideLists(kButton1delete, W, kButton1delete.top);
    l.button2add = besideLists(kButton2add, W, l.destList.top);
    l.button2Change = besideLists(kButton2Change, W, l.button2add.bottom() + kButtonGap);
    l.updateButton = besideLists(kUpdateButton, W, l.button2Change.bottom() + kButtonGap);
    l.button3add = besideLists(kButton3add, W, l.otherDestList.top);
    return l;
}

RowLook rowLook(const tnsbackup& set, MainList list, int row, bool otherDestChecked) {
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
    return {marker.left + (marker.right() - glyphWidth - marker.left) / 2, marker.top + 1};
}

bool leadsSelection(int activeList, MainList list) {
    return activeList == list;
}

}  // namespace dorvan
