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
// Below the sources list and the destinations list, and below the other destinations.
constexpr int kLabelGap = 7;
constexpr int kBoxGap = 10;
constexpr int kBottomGap = 14;
// What the rule's 195 holds besides the lists: the two labels, the check box, the bottom
// buttons and the gaps, the frame, and the menu and status bars as designed (the menu
// bar's 26 pixels and the status bar's 21).
constexpr int kFixedHeight = 195;
constexpr int kDesignedBarsHeight = 26 + 21;
// The lists' width at the designed minimum: what a grown font must still leave them.
constexpr int kMinListWidth = kMinWindowWidth - kButton1add.width - kListMargin;
// Two rows of a list at least, and its frame.
constexpr int kMinListRows = 2;
constexpr int kListFrame = 4;

// A designed place grown to what its caption needs.
LayoutRect grown(LayoutRect designed, ControlNeed need) {
    designed.width = std::max(designed.width, need.width);
    designed.height = std::max(designed.height, need.height);
    return designed;
}

LayoutRect at(LayoutRect designed, int top) {
    designed.top = top;
    return designed;
}

// A button beside the lists: kept kRightMargin pixels from the right edge.
LayoutRect besideLists(LayoutRect designed, ControlNeed need, int outerWidth, int top) {
    designed = grown(designed, need);
    designed.left = outerWidth - designed.width - kRightMargin;
    designed.top = top;
    return designed;
}

LayoutRect list(int top, int width, int height) {
    return {kSourceListPlace.left, top, width, height};
}

int labelHeight(const MainMetrics& m) {
    return std::max({kSourceLabel.height, m.sourceLabel.height, m.destinationLabel.height});
}

int sideButtonHeight(const MainMetrics& m) {
    return std::max(kButton1add.height, m.sideButton.height);
}

// How much higher than designed the stacked controls and the bars are.
int grownHeight(const MainMetrics& m) {
    const int label = labelHeight(m) - kSourceLabel.height;
    const int box = grown(kOtherDestBox, m.otherDestBox).height - kOtherDestBox.height;
    const int bottom = grown(kBackUpButton, m.bottomButton).height - kBackUpButton.height;
    const int bars = std::max(0, m.barsHeight - kDesignedBarsHeight);
    return 2 * label + box + bottom + bars;
}

// The least list height that keeps the columns beside the lists apart: the sources' three
// buttons end above the destinations' "Add...", the destinations' three above the other
// destinations' "Change...".
int minListHeight(const MainMetrics& m) {
    const int stack = 3 * sideButtonHeight(m) + 3 * kButtonGap;
    const int rows = kMinListRows * rowHeight(m) + kListFrame;
    const int belowSources = stack - kLabelGap - labelHeight(m);
    const int belowDestinations = stack - kBoxGap - grown(kOtherDestBox, m.otherDestBox).height;
    return std::max({rows, belowSources, belowDestinations});
}

}  // namespace

int listHeight(int outerHeight, const MainMetrics& metrics) {
    return (outerHeight - kFixedHeight - grownHeight(metrics)) / 3 - 2;
}

int rowHeight(const MainMetrics& metrics) {
    return std::max(kListRowHeight, metrics.rowHeight);
}

LayoutSize minimumOuterSize(const MainMetrics& m) {
    const int side = grown(kButton1add, m.sideButton).width;
    const int bottom = grown(kBackUpButton, m.bottomButton).width;
    const int gap = kCompareButton.left - kBackUpButton.right();
    // The check box's row lies beside the destinations' buttons: it ends left of them.
    const int box = grown(kOtherDestBox, m.otherDestBox).width;
    const int width = std::max({kMinWindowWidth, side + kListMargin + kMinListWidth,
                                kBackUpButton.left + 2 * bottom + 2 * gap + kWindowFrameWidth,
                                kOtherDestBox.left + box + kButtonGap + side + kRightMargin,
                                m.menuBarWidth + kWindowFrameWidth});
    // The height whose lists are minListHeight high: the rule solved for H.
    const int height = 3 * (minListHeight(m) + 2) + kFixedHeight + grownHeight(m);
    return {width, std::max(kMinWindowHeight, height)};
}

LayoutSize openingOuterSize(const MainMetrics& m) {
    const LayoutSize minimum = minimumOuterSize(m);
    return {std::max(kDesignedWindow.width, minimum.width),
            std::max(kDesignedWindow.height, minimum.height)};
}

MainLayout mainLayout(int outerWidth, int outerHeight, const MainMetrics& m) {
    const int W = std::max(outerWidth, kMinWindowWidth);
    const int h = listHeight(std::max(outerHeight, kMinWindowHeight), m);
    const LayoutRect add1 = grown(kButton1add, m.sideButton);
    const int listWidth = W - add1.width - kListMargin;
    const int label = labelHeight(m);

    MainLayout l;
    l.sourceLabel = grown(kSourceLabel, {m.sourceLabel.width, label});
    l.sourceList = list(l.sourceLabel.bottom(), listWidth, h);
    l.destinationLabel = at(grown(kDestinationLabel, {m.destinationLabel.width, label}),
                            l.sourceList.bottom() + kLabelGap);
    l.destList = list(l.destinationLabel.bottom(), listWidth, h);
    l.otherDestBox = at(grown(kOtherDestBox, m.otherDestBox), l.destList.bottom() + kBoxGap);
    l.otherDestList = list(l.otherDestBox.bottom(), listWidth, h);
    l.backUpButton =
        at(grown(kBackUpButton, m.bottomButton), l.otherDestList.bottom() + kBottomGap);
    l.compareButton = at(grown(kCompareButton, m.bottomButton), l.backUpButton.top);
    l.compareButton.left = l.backUpButton.right() + kCompareButton.left - kBackUpButton.right();

    l.button1add = besideLists(kButton1add, m.sideButton, W, l.sourceList.top);
    l.button1change =
        besideLists(kButton1change, m.sideButton, W, l.button1add.bottom() + kButtonGap);
    l.button1delete =
        besideLists(kButton1delete, m.sideButton, W, l.button1change.bottom() + kButtonGap);
    l.button2add = besideLists(kButton2add, m.sideButton, W, l.destList.top);
    l.button2Change =
        besideLists(kButton2Change, m.sideButton, W, l.button2add.bottom() + kButtonGap);
    l.updateButton =
        besideLists(kUpdateButton, m.sideButton, W, l.button2Change.bottom() + kButtonGap);
    l.button3add = besideLists(kButton3add, m.sideButton, W, l.otherDestList.top);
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
    return {marker.left + (marker.right() - glyphWidth - marker.left) / 2, marker.top + 1};
}

bool leadsSelection(int activeList, MainList list) {
    return activeList == list;
}

}  // namespace dorvan
