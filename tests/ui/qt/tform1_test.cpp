/*
 * Drives a real main window over a fresh session and checks what the user would see: list sizes,
 * pixels grabbed from the rows, titles, and the entries that end up in the set. Tests either
 * change the session directly and then make the window catch up, through refreshLists, showTitle
 * or a busy toggle, or send clicks and drop events and read the session afterwards. Where a click
 * opens a modal dialog, a ModalScript is filled before the click, because the click does not
 * return until the dialog has been answered.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <QUrl>
#include <fstream>

#include "modal_script.h"
#include "platform/file_ops.h"
#include "qt_fixture.h"
#include "ui/qt/directory_chooser.h"
#include "ui/qt/log_window.h"
#include "ui/qt/row_delegate.h"
#include "ui/window_memory.h"

namespace dorvan::testkit {
namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own window,
// session, settings file and temporary directory.
class MainWindowTest : public ::testing::Test, public QtWindowFixture {
  protected:
    // Entry i gets the source "/src<i>/", and the last argument makes entry 0 alone a single-file
    // source; the test of the "F" marker relies on that difference.
    void addEntries(int n) {
        for (int i = 0; i < n; ++i)
            session.BackupSet.add("e", "/src" + std::to_string(i) + "/", "/dst/", "/other/",
                                  i == 0);
        // The entries went straight into the session, so the lists have no rows for them until
        // they are refreshed.
        window.refreshLists();
        window.show();
    }
};

// A larger window gives its room to the lists, in both directions and shared equally; the
// buttons keep their sizes and stay beside their lists.
TEST_F(MainWindowTest, TheListsTakeTheRoomTheWindowGets) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize list = window.list(1)->size();
    const QSize button = window.button("Button1add")->size();
    window.resize(window.size() + QSize(200, 150));
    // The new sizes reach the child widgets through events, so these must run before anything is
    // measured.
    QCoreApplication::processEvents();
    for (int tag = 1; tag <= 3; ++tag) {
        EXPECT_EQ(window.list(tag)->width(), list.width() + 200) << tag;
        // The 150 extra pixels of height are split among three stacked lists, 50 each; the
        // tolerance of 1 allows for rounding in the layout. The width is not shared, so each list
        // gets all 200.
        EXPECT_NEAR(window.list(tag)->height(), list.height() + 50, 1) << tag;
    }
    EXPECT_EQ(window.button("Button1add")->size(), button);
    EXPECT_GT(window.button("Button1add")->x(), window.list(1)->geometry().right());
    EXPECT_EQ(window.button("Button1add")->y(), window.list(1)->y());
}

// A folder dragged from a file manager and dropped on the sources becomes an entry.
TEST_F(MainWindowTest, AFolderDroppedOnTheSourcesBecomesAnEntry) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testkit::makeDirs(dir / "dropped");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir / "dropped"))});
    QListWidget* sources = window.list(kSourceList);
    const QPoint at = sources->viewport()->rect().center();
    // Qt delivers drags over a scroll area to its viewport, so both events go there and not to the
    // list itself. sendEvent is synchronous, which lets the acceptance and the new entry be
    // checked at once.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sources->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sources->viewport(), &drop);
    ASSERT_EQ(session.BackupSet.Count(), 1);
    // The dropped path had no trailing slash; the entry's source has one, as a directory source
    // does.
    EXPECT_EQ(session.BackupSet[0].source, dir / "dropped/");
    EXPECT_EQ(sources->count(), 1);
}

// Help > Show log opens the run log in a window that follows the file as it grows, and
// reads a new one whole.
TEST_F(MainWindowTest, TheLogWindowFollowsTheLog) {
    testkit::writeFile(dir / "dorvan.log", "first line\n");
    window.findChild<QAction*>("ShowLog1")->trigger();
    auto* log = window.findChild<qt::LogWindow*>("LogWindow");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->text()->toPlainText(), "first line\n");
    // Polls for up to 300 waits of 10 ms, about three seconds, and returns early on a match.
    // QTest::qWait keeps the event loop running, without which the log window could not notice the
    // change.
    auto shows = [log](const QString& text) {
        for (int i = 0; i < 300 && log->text()->toPlainText() != text; ++i) QTest::qWait(10);
        return log->text()->toPlainText() == text;
    };
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the wait begins.
    std::ofstream(dir / "dorvan.log", std::ios::app) << "second line\n";
    EXPECT_TRUE(shows("first line\nsecond line\n"));
    // The new content is shorter than the 23 characters shown so far, so a window that just read
    // on from its old position would miss it.
    testkit::writeFile(dir / "dorvan.log", "anew\n");
    EXPECT_TRUE(shows("anew\n"));
    EXPECT_TRUE(window.findChild<QAction*>("ShowLog1")->isEnabled());
}

// File > Recent files lists the sets opened or saved, the newest first, and opens them.
TEST_F(MainWindowTest, RecentFilesOpenTheSetsOpenedBefore) {
    const std::string set = dir / "letters.dvk";
    testkit::writeFile(set, "[List0]\r\n*source=/src/\r\n*destination=/dst/\r\n*adestination=\r\n");
    session.SetFileName = set;
    session.Untitled = false;
    session.Modified = false;
    // No file command runs here; going busy and back is what makes the window take note of the
    // session's current set and record it as recent.
    session.setBusy(true);
    session.setBusy(false);
    EXPECT_EQ(recentFiles(*session.settingsFile), (std::vector<std::string>{set}));
    // Cleared so that the check after the trigger can pass only if the menu action has really
    // opened the set.
    session.SetFileName.clear();
    auto* recent = window.findChild<QMenu*>("RecentFiles");
    ASSERT_NE(recent, nullptr);
    // The menu is never popped up in the test, so the signal that fills it is emitted by hand.
    emit recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions()[0]->text(), QString::fromStdString("&1 " + set));
    recent->actions()[0]->trigger();
    EXPECT_EQ(session.SetFileName, set);
    ASSERT_EQ(session.BackupSet.Count(), 1);
    EXPECT_EQ(session.BackupSet[0].source, "/src/");
}

// Where the user left the main window, it opens the next time.
TEST_F(MainWindowTest, TheWindowOpensWhereItWasClosed) {
    // The window has already been constructed by now, so these numbers can take effect only if
    // they are read when it is shown.
    rememberNumbers(*session.settingsFile, "Main", {40, 30, 600, 420});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.size(), QSize(600, 420));
    window.resize(620, 430);
    EXPECT_TRUE(window.close());
    // The size is checked against fixed numbers, but the position against where the window
    // actually is, since the window system may have placed it elsewhere.
    EXPECT_EQ(rememberedNumbers(*session.settingsFile, "Main"),
              (std::vector<int>{window.x(), window.y(), 620, 430}));
}

// The list with the keyboard shows its selection in the highlight colour, the two that
// follow it in a lighter shade, and its current row with a focus frame.
TEST_F(MainWindowTest, TheFocusedListShowsItsSelectionApart) {
    addEntries(2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.list(kDestList)->setFocus();
    for (int tag = kSourceList; tag <= kOtherDestList; ++tag) window.setSelectedRow(tag, 0);
    QCoreApplication::processEvents();
    auto rowColour = [this](int tag) {
        QListWidget* list = window.list(tag);
        const QRect r = list->visualItemRect(list->item(0));
        // Samples three pixels in from the right edge at mid-height, past the end of the short
        // paths, so that the background is read and not a letter.
        return list->viewport()->grab().toImage().pixelColor(r.right() - 3, r.center().y());
    };
    const QPalette pal = window.list(kDestList)->palette();
    EXPECT_EQ(rowColour(kDestList), pal.highlight().color());
    EXPECT_EQ(rowColour(kSourceList), qt::followingHighlight(pal));
    // If the two shades were equal, the checks above could not tell the leading list from a
    // following one.
    EXPECT_NE(qt::followingHighlight(pal), pal.highlight().color());
}

// A "*" in front of the title while the set has changes not saved.
TEST_F(MainWindowTest, TheTitleMarksUnsavedChanges) {
    port.setTitle("demo.dvk - Dorvane (DORVAN)");
    EXPECT_EQ(window.windowTitle(), "demo.dvk - Dorvane (DORVAN)");
    session.Modified = true;
    // The busy toggle brings the title up to date after the flag has changed; further down,
    // showTitle does the same directly.
    session.setBusy(true);
    session.setBusy(false);
    EXPECT_EQ(window.windowTitle(), "*demo.dvk - Dorvane (DORVAN)");
    session.Modified = false;
    window.showTitle();
    EXPECT_EQ(window.windowTitle(), "demo.dvk - Dorvane (DORVAN)");
}

// Entry 0 keeps its listing not current and entry 1 is set to current, so one picture of the
// second list shows both states. Grey and red are compared through shown(), which adapts a
// designed colour to the list's background, while blue, white and black are expected exactly.
TEST_F(MainWindowTest, MarkersShowListingAndSwitchState) {
    addEntries(2);
    session.BackupSet[1].destListed = true;
    window.refreshLists();
    EXPECT_EQ(markerColour(1, 0), shown(1, kMarkerGrey));
    EXPECT_EQ(markerColour(2, 0), shown(2, kMarkerRed)) << "listing not current";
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
    // Stands in for the focus: list 2 leads, so moving its current row to 3 takes lists 1 and 3
    // along.
    session.ActiveList = 2;
    window.list(2)->setCurrentRow(3);
    EXPECT_EQ(window.selectedRow(1), 3);
    EXPECT_EQ(window.selectedRow(3), 3);
    // A list that does not lead changes only itself.
    window.list(1)->setCurrentRow(1);
    EXPECT_EQ(window.selectedRow(2), 3);
}

TEST_F(MainWindowTest, SingleFileSourcesShowAnF) {
    addEntries(2);
    QListWidget* list = window.list(1);
    const QImage image = list->viewport()->grab().toImage();
    auto marker = [&](int row) {
        const QRect r = list->visualItemRect(list->item(row));
        // The strip covers columns 1 to 13 of the row, less a pixel at top and bottom. It has to
        // stay left of the path, whose black letters would otherwise be taken for an "F".
        return QRect(r.left() + 1, r.top() + 1, 13, r.height() - 2);
    };
    EXPECT_TRUE(holds(image, marker(0), Qt::black)) << "the single file";
    EXPECT_FALSE(holds(image, marker(1), Qt::black)) << "a directory";
}

TEST_F(MainWindowTest, ALongPathScrollsSidewaysAndShowsInFullInItsTooltip) {
    const std::string path = "/home/ann/" + std::string(300, 'x') + "/";
    session.BackupSet.add("e", path, "/d/", "", false);
    window.refreshLists();
    window.show();
    QListWidget* list = window.list(kSourceList);
    // The scroll bar's range is worked out when the list lays out its items, so pending events
    // must run first.
    QCoreApplication::processEvents();
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0) << "the list scrolls sideways";
    EXPECT_EQ(list->item(0)->toolTip().toStdString(), path);
}

TEST_F(MainWindowTest, OtherDestinationTextsTurnGreyWhileUnchecked) {
    addEntries(1);
    // Gives the darkest grey value, 0 to 255, in columns 17 to 59 of the row, where the text is
    // and the marker is not. The minimum is used because most of these pixels are background,
    // which would hide the text colour in an average.
    auto darkest = [&] {
        QListWidget* list = window.list(3);
        const QRect r = list->visualItemRect(list->item(0));
        const QImage image = list->viewport()->grab().toImage();
        int least = 255;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left() + 17; x < r.left() + 60; ++x)
                least = std::min(least, qGray(image.pixel(x, y)));
        return least;
    };
    EXPECT_GE(darkest(), 100) << "grey text";
    window.otherDestBox()->setChecked(true);
    EXPECT_LT(darkest(), 60) << "the usual text colour";
}

// The commands behind the buttons, run through the Qt window port.
class MainWindowCommandsTest : public MainWindowTest {
  protected:
    // The folders must exist beforehand: Update lists the destination, and the chooser asks a
    // question about a path that is missing.
    void SetUp() override {
        for (const char* d : {"src", "dst", "other"}) makeDirs(dir / d);
    }
    QString rowText(int tag, int row) { return window.list(tag)->item(row)->text(); }
};

TEST_F(MainWindowCommandsTest, MarkerTurnsBlueAfterUpdateAndRedAfterChange) {
    session.BackupSet.add("e", dir / "src/", dir / "dst/", "", false);
    window.refreshLists();
    window.show();
    // The buttons work on the selected row, so each list gets one before the first click.
    for (int tag = 1; tag <= 3; ++tag) window.setSelectedRow(tag, 0);
    EXPECT_EQ(markerColour(2, 0), shown(2, kMarkerRed));

    QTest::mouseClick(window.button("Button2Update"), Qt::LeftButton);
    EXPECT_TRUE(session.BackupSet[0].destListed);
    EXPECT_EQ(markerColour(2, 0), QColor(0, 0, 255));
    EXPECT_EQ(window.busyText(), "Ready");

    // Choosing another destination makes the listing just taken out of date, so the marker must go
    // back from blue to red.
    ModalScript script;
    script.chooseDirectory(QString::fromStdString(dir / "other"));
    QTest::mouseClick(window.button("Button2Change"), Qt::LeftButton);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(rowText(2, 0).toStdString(), dir / "other/");
    EXPECT_EQ(markerColour(2, 0), shown(2, kMarkerRed));
}

TEST_F(MainWindowCommandsTest, TheChooserOffersToCreateAMissingFolder) {
    // Neither "new" nor "deeper" exists, so answering Yes has to create the parent as well.
    const std::string missing = dir / "new/deeper";
    ModalScript script;
    script.chooseDirectory(QString::fromStdString(missing)).message("does not exist", "Yes");
    QTest::mouseClick(window.button("Button1add"), Qt::LeftButton);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(platform::directoryExists(missing));
    ASSERT_EQ(session.BackupSet.Count(), 1);
    EXPECT_EQ(session.BackupSet[0].source, missing + "/");
    EXPECT_EQ(rowText(1, 0).toStdString(), missing + "/");
}

TEST_F(MainWindowCommandsTest, DecliningToCreateKeepsTheChooserOpen) {
    const std::string missing = dir / "not-wanted";
    ModalScript script;
    // After No the chooser is still there, so a third step has to cancel it; otherwise the click
    // below would not return.
    script.chooseDirectory(QString::fromStdString(missing))
        .message("does not exist", "No")
        .window<qt::DirectoryChooser>("the chooser again, cancelled",
                                      [](qt::DirectoryChooser& d) { d.reject(); });
    QTest::mouseClick(window.button("Button1add"), Qt::LeftButton);
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(platform::directoryExists(missing));
    EXPECT_EQ(session.BackupSet.Count(), 0);
}

TEST_F(MainWindowCommandsTest, TheChooserTakesTildeForTheHomeFolder) {
    const std::string home = dir / "home";
    makeDirs(home + "/bkp");
    const char* kept = std::getenv("HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string keptHome = kept ? kept : "";
    setenv("HOME", home.c_str(), 1);
    ModalScript script;
    script.chooseDirectory("~/bkp");
    QTest::mouseClick(window.button("Button1add"), Qt::LeftButton);
    EXPECT_TRUE(script.done());
    // Put back before the ASSERT below, which leaves the test at once when it fails.
    if (kept) setenv("HOME", keptHome.c_str(), 1);
    ASSERT_EQ(session.BackupSet.Count(), 1);
    EXPECT_EQ(session.BackupSet[0].source, home + "/bkp/");
}

TEST_F(MainWindowCommandsTest, AnExistingFolderIsTakenWithoutAQuestion) {
    ModalScript script;
    // The script has this one step, so a question box would be an unexpected modal window and fail
    // the test.
    script.chooseDirectory(QString::fromStdString(dir / "src"));
    QTest::mouseClick(window.button("Button1add"), Qt::LeftButton);
    EXPECT_TRUE(script.done());
    ASSERT_EQ(session.BackupSet.Count(), 1);
    EXPECT_EQ(session.BackupSet[0].source, dir / "src/");
}

TEST_F(MainWindowTest, BusyMarkerIsTheFirstStatusPanel) {
    EXPECT_EQ(window.busyText(), "Ready");
    port.showBusy(true);
    EXPECT_EQ(window.busyText(), "Wait...");
}

}  // namespace
}  // namespace dorvan::testkit
