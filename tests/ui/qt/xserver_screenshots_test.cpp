// Screenshots of the main window and the differences window, taken from the X server: a
// demo set is opened through File > Open, one destination is brought up to date, the
// other destinations are switched on, the Options dialog sets "Delete" for files found only
// on a destination, and Synchronize > Compare shows the plan of the first entry with all
// three sections; the same with a dark palette and with a large font. The pictures go to
// DORVAN_SCREENSHOT_DIR (the README's are made so by docs/take-screenshots.sh), else to a
// temporary folder; either way they are checked for the markers and letters drawn in them.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "palettes.h"
#include "setfile/set_file.h"
#include "support/action_table.h"
#include "ui/options_command.h"
#include "ui/qt/colour.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/tform_opt.h"
#include "ui/row_look.h"
#include "xserver_fixture.h"

namespace dorvan::testkit {
namespace {

constexpr std::time_t kDay = 24 * 60 * 60;
constexpr std::time_t kOld = 1700000000;  // November 2023
constexpr std::time_t kNewer = kOld + 30 * kDay;
constexpr std::time_t kNewest = kOld + 60 * kDay;

std::string text(size_t bytes) {
    return std::string(bytes, 'x');
}

// The demo tree: Documents with every kind of difference against its backup, the other
// sources the same as theirs.
void makeDemoTree(const std::string& root) {
    makeTree(root + "Documents/", {{"Annual report.odt", text(48213), kOld},
                                   {"Letter to the bank.txt", text(2301), kNewest},
                                   {"Budget 2024.ods", text(18922), kNewer},
                                   {"notes/ideas.md", text(905), kNewer},
                                   {"notes/todo.txt", text(311), kOld},
                                   {"drafts/chapter 1.odt", text(30550), kOld}});
    makeTree(root + "backup/Documents/", {{"Annual report.odt", text(48213), kOld},
                                          {"Letter to the bank.txt", text(2250), kNewer},
                                          {"notes/todo.txt", text(344), kNewest},
                                          {"drafts/chapter 1.odt", text(31877), kNewest},
                                          {"old draft.txt", text(1200), kOld},
                                          {"archive/2019 taxes.pdf", text(240117), kOld}});
    for (const char* side : {"Photos/", "backup/Photos/"})
        makeTree(root + side, {{"2023/img_0001.jpg", text(3000), kOld},
                               {"2023/img_0002.jpg", text(3100), kOld}});
    for (const char* side : {"Music/", "usb/Music/"})
        makeTree(root + side, {{"Album/01 Intro.ogg", text(5000), kOld}});
    makeTree(root, {{"Notes.txt", text(700), kOld}});
    makeTree(root + "backup/", {{"Notes.txt", text(700), kOld}});
    makeDirs(root + "nas/Music/");
}

// A set file of the four entries, written as the program writes one.
void writeDemoSet(const std::string& root, const std::string& path) {
    qt::QtPort port;
    Session scratch(port);
    tnsbackup& set = scratch.BackupSet;
    set.add(root + "Documents/", root + "Documents/", root + "backup/Documents/", "", false);
    set.add(root + "Photos/", root + "Photos/", root + "backup/Photos/", "", false);
    set.add(root + "Notes.txt", root + "Notes.txt", root + "backup/", "", true);
    set.add(root + "Music/", root + "Music/", root + "usb/Music/", root + "nas/Music/", false);
    ASSERT_EQ(WriteSetFile(scratch, path), 0);
}

bool holds(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

// What the X server shows of the window, its frame included when a window manager put one
// around it, once everything pending has been painted.
QImage grabFromServer(QWidget& w, const std::string& path) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Updates are painted on a timer of their own; this paints and sends them now, and the
    // round trip makes sure the server has drawn them.
    QCoreApplication::processEvents();
    w.repaint();
    QGuiApplication::sync();
    const QRect frame = w.frameGeometry();
    const QRect onScreen = frame.translated(-w.screen()->geometry().topLeft());
    const QPixmap shot =
        w.screen()->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height());
    EXPECT_TRUE(shot.save(QString::fromStdString(path), "PNG")) << path;
    return shot.toImage();
}

class XServerScreenshots : public XServerRun {
  protected:
    void SetUp() override {
        XServerRun::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const char* out = std::getenv("DORVAN_SCREENSHOT_DIR");
        shots = out && *out ? std::string(out) + "/" : dir / "shots/";
        const char* demo = std::getenv("DORVAN_DEMO_ROOT");
        root = demo && *demo ? std::string(demo) + "/" : dir / "demo/";
        makeDirs(shots);
        // The screenshots of one run share the demo tree; none of them changes it.
        namespace fs = std::filesystem;
        if (fs::exists(root + "demo.dvk")) return;
        ASSERT_TRUE(!fs::exists(root) || fs::is_empty(root)) << root << " must be new or empty";
        makeDemoTree(root);
        writeDemoSet(root, root + "demo.dvk");
    }

    // Opens the demo set with File > Open, brings the first destination up to date,
    // switches the other destinations on and selects the first entry.
    void openTheDemo() {
        script.chooseFile(QString::fromStdString(root + "demo.dvk"));
        window.findChild<QAction*>("Open1")->trigger();
        ASSERT_TRUE(script.done());
        ASSERT_EQ(session.BackupSet.Count(), 4);
        EXPECT_EQ(window.windowTitle(), "demo.dvk - Dorvane (DORVAN)");
        clickRow(kDestList, 0);
        QTest::mouseClick(window.button("Button2Update"), Qt::LeftButton);
        QTest::mouseClick(window.otherDestBox(), Qt::LeftButton);
        clickRow(kSourceList, 0);
    }

    // The markers of the main window's picture, in the colours its lists paint them.
    void expectMarkers(const QImage& main) {
        const QPalette& lists = window.list(kSourceList)->palette();
        auto marker = [&](Rgb designed) {
            return qt::shownColour(designed, lists.color(QPalette::Base), lists);
        };
        EXPECT_TRUE(holds(main, marker(kMarkerBlue))) << "a current destination listing";
        EXPECT_TRUE(holds(main, marker(kMarkerRed))) << "destinations still to be scanned";
        EXPECT_TRUE(holds(main, marker(kMarkerGrey))) << "the source markers";
    }

    // Options sets "Delete" for files found only on a destination, and Synchronize >
    // Compare shows the plan of Documents with its three sections, "old draft.txt" marked.
    QImage compareTheDemo(const std::string& shot) {
        script.window<qt::TForm_opt>("the Options dialog", [](qt::TForm_opt& form) {
            QRadioButton* remove = form.findChildren<QRadioButton*>().at(4 + 2);
            EXPECT_EQ(qt::shownCaption(remove->text()), "Delete");
            QTest::mouseClick(remove, Qt::LeftButton, {}, QPoint(8, remove->height() / 2));
            ModalScript::click(&form, "Ok");
        });
        window.findChild<QAction*>("Options1")->trigger();
        EXPECT_TRUE(script.done());
        EXPECT_EQ(session.settings.ExistFile, 2);
        QImage differences;
        script
            .window<qt::TForm2>(
                "the differences window of Documents",
                [&](qt::TForm2& form) {
                    doubleClickRow(form, viewRowOf(form, "old draft.txt"));
                    differences = grabFromServer(form, shot);
                    const QPalette& p = form.grid()->verticalHeader()->palette();
                    for (uint8_t code : {acNew, acUpdated, acCopyToSource, acDelete, acDontTouch}) {
                        const ActionMark mark = actionMark(code);
                        EXPECT_TRUE(
                            holds(differences,
                                  qt::shownColour(mark.colour, p.color(QPalette::Button), p)))
                            << mark.letter;
                    }
                    ModalScript::click(&form, "OK");
                })
            .message("Found:", "OK");
        window.findChild<QAction*>("Compare2")->trigger();
        EXPECT_TRUE(script.done());
        return differences;
    }

    std::string shots;
    std::string root;
};

TEST_F(XServerScreenshots, MainWindowAndDifferencesWindow) {
    openTheDemo();
    expectMarkers(grabFromServer(window, shots + "main-window.png"));
    compareTheDemo(shots + "differences-window.png");
}

TEST_F(XServerScreenshots, WithADarkPalette) {
    AppPalette dark(darkPalette());
    openTheDemo();
    expectMarkers(window.grab().toImage());
    compareTheDemo(shots + "differences-window-dark.png");
}

TEST_F(XServerScreenshots, TheOptionsDialogInADarkPalette) {
    AppPalette dark(darkPalette());
    OptionsDialog values = optionsFromSession(session, 2);
    qt::TForm_opt options(&window, values);
    options.show();
    EXPECT_FALSE(grabFromServer(options, shots + "options.png").isNull());
}

TEST_F(XServerScreenshots, WithALargeFont) {
    QFont large = QApplication::font();
    const QFont kept = large;
    large.setPointSize(14);
    QApplication::setFont(large);
    openTheDemo();
    expectMarkers(grabFromServer(window, shots + "main-window-large-font.png"));
    QApplication::setFont(kept);
}

}  // namespace
}  // namespace dorvan::testkit
