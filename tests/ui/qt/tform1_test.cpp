#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include "qt_fixture.h"

namespace dorvan::testkit {
namespace {

class MainWindowTest : public ::testing::Test, public QtWindowFixture {
protected:
    void addEntries(int n) {
        for (int i = 0; i < n; ++i)
            session.BackupSet.add("e", "/src" + std::to_string(i) + "/", "/dst/", "/other/", i == 0);
        window.refreshLists();
        window.show();
    }
};

TEST_F(MainWindowTest, ListHeightsFollowTheWindowHeight) {
    const struct {
        int height;
        int listHeight;
    } cases[] = {{507, 102}, {350, 49}, {600, 133}};
    for (const auto& c : cases) {
        resizeOuter(571, c.height);
        for (int tag = 1; tag <= 3; ++tag)
            EXPECT_EQ(window.list(tag)->height(), c.listHeight) << "height " << c.height;
    }
}

TEST_F(MainWindowTest, ButtonsKeepTheirDistanceToTheRightEdge) {
    for (int width : {571, 800}) {
        resizeOuter(width, 507);
        for (const char* name : {"Button1add", "Button1change", "Button1delete", "Button2add",
                                 "Button2Change", "Button2Update", "Button3add"}) {
            QPushButton* b = window.button(name);
            EXPECT_EQ(b->x(), width - b->width() - 25) << name << " at width " << width;
        }
        EXPECT_EQ(window.list(1)->width(), width - 97 - 50);
    }
}

TEST_F(MainWindowTest, CannotShrinkBelowTheMinimum) {
    EXPECT_EQ(window.minimumWidth() + qt::TForm1::kFrameWidth, 350);
    EXPECT_EQ(window.minimumHeight() + qt::TForm1::kFrameHeight, 350);
}

TEST_F(MainWindowTest, MarkersShowListingAndSwitchState) {
    addEntries(2);
    session.BackupSet[1].destListed = true;
    window.refreshLists();
    EXPECT_EQ(markerColour(1, 0), QColor(128, 128, 128));
    EXPECT_EQ(markerColour(2, 0), QColor(255, 0, 0)) << "listing not current";
    EXPECT_EQ(markerColour(2, 1), QColor(0, 0, 255)) << "listing current";
    EXPECT_EQ(markerColour(3, 0), QColor(255, 255, 255)) << "box unchecked";
    window.otherDestBox()->setChecked(true);
    EXPECT_EQ(markerColour(3, 0), QColor(0, 0, 0)) << "box checked";
    EXPECT_TRUE(window.list(3)->isEnabled());
    EXPECT_TRUE(window.button("Button3add")->isEnabled());
    window.otherDestBox()->setChecked(false);
    EXPECT_FALSE(window.list(3)->isEnabled());
    EXPECT_FALSE(window.button("Button3add")->isEnabled());
}

TEST_F(MainWindowTest, SelectionFollowsTheListThatHadTheFocus) {
    addEntries(5);
    session.ActiveList = 2;
    window.list(2)->setCurrentRow(3);
    EXPECT_EQ(window.selectedRow(1), 3);
    EXPECT_EQ(window.selectedRow(3), 3);
    // A list that does not lead changes only itself.
    window.list(1)->setCurrentRow(1);
    EXPECT_EQ(window.selectedRow(2), 3);
}

TEST_F(MainWindowTest, BusyMarkerIsTheFirstStatusPanel) {
    EXPECT_EQ(port.busyText(), "Ready");
    port.setBusyText("Wait...");
    EXPECT_EQ(window.busyText(), "Wait...");
}

}  // namespace
}  // namespace dorvan::testkit
