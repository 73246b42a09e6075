// The program used with the keyboard alone, on the X server: the keys reach the windows as
// the user's do, through the focused widget, the shortcuts and the menu bar.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include <string>

#include "setfile/set_file.h"
#include "ui/qt/tform6.h"
#include "xserver_fixture.h"

namespace dorvan::testkit {
namespace {

class XServerKeys : public XServerRun {
  protected:
    void SetUp() override {
        XServerRun::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A step that answers the modal window with keys only, once it has the keyboard (a
    // window manager hands it over a moment after the window appears).
    template <class W>
    ModalScript& keys(std::string what, std::function<void(W&)> act) {
        return script.window<W>(std::move(what), [act](W& w) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
            act(w);
        });
    }

    // Keys to the main window, once it has the keyboard again (a dialog that just closed
    // hands it back a moment later); then every step the keys bring on is taken (a
    // button's mnemonic clicks it only after its animation).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // Without a window manager nobody gives the window the keyboard back.
        if (!window.isActiveWindow()) window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, key, modifiers);
        script.waitUntilDone();
    }

    // Waits until the menu opens (or gives up), and tells whether it did.
    static bool opens(QMenu* menu) {
        for (int i = 0; i < 300 && !menu->isVisible(); ++i) QTest::qWait(10);
        return menu->isVisible();
    }
};

TEST_F(XServerKeys, AltF10AndTheMnemonicsOpenTheMenus) {
    auto* file = window.menuBar()->findChild<QMenu*>("File");
    auto* backUp = window.menuBar()->findChild<QMenu*>("BackUp");
    ASSERT_TRUE(file && backUp);
    // Alt alone puts the keyboard into the menu bar, on its first menu; Down opens it.
    QTest::keyPress(&window, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(&window, Qt::Key_Alt);
    EXPECT_EQ(QApplication::focusWidget(), window.menuBar()) << "Alt";
    QTest::keyClick(window.menuBar(), Qt::Key_Down);
    EXPECT_TRUE(opens(file)) << "Alt, then Down";
    QTest::keyClick(file, Qt::Key_Escape);
    QTest::keyClick(window.menuBar(), Qt::Key_Escape);
    // F10 opens the first menu, Alt and a menu's letter that menu.
    press(Qt::Key_F10);
    EXPECT_TRUE(opens(file)) << "F10";
    QTest::keyClick(file, Qt::Key_Escape);
    QTest::keyClick(window.menuBar(), Qt::Key_Escape);
    press(Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(opens(backUp)) << "Alt+B";
    QTest::keyClick(backUp, Qt::Key_Escape);
}

TEST_F(XServerKeys, OpenCompareMarkSaveAndQuitWithTheKeyboardAlone) {
    const std::string src = dir / "src/";
    const std::string dst = dir / "dst/";
    makeTree(src, {{"a.txt", "a"}, {"sub/b.txt", "bb"}});
    makeDirs(dst);
    const std::string setFile = dir / "keys.dvk";
    {
        qt::QtPort scratchPort;
        Session scratch(scratchPort);
        scratch.BackupSet.add(src, src, dst, "", false);
        ASSERT_EQ(WriteSetFile(scratch, setFile), 0);
    }

    // Ctrl+O, the set's name typed, Enter.
    keys<QFileDialog>("File > Open", [&](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, QString::fromStdString(setFile));
        QTest::keyClick(name, Qt::Key_Return);
    });
    press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(script.done());
    ASSERT_EQ(session.BackupSet.Count(), 1);

    // F5: Compare. Enter at the question is its first button, Yes: the destination is
    // checked. In the differences window Down and Space mark the first file, Enter does
    // nothing, Escape closes it; Enter takes the totals away.
    keys<QMessageBox>("Check files on destination?", [](QMessageBox& box) {
        EXPECT_TRUE(box.text().contains("Check files on destination?"));
        QTest::keyClick(&box, Qt::Key_Return);
    });
    keys<qt::TForm2>("the differences window", [](qt::TForm2& form) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTableView* grid = form.grid();
        EXPECT_EQ(form.focusWidget(), grid) << "the grid takes the keys";
        QTest::keyClick(grid, Qt::Key_Down);  // from the section's title to its first file
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_GE(form.model()->table().codeOf(2), 100) << "marked";
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible()) << "Enter never closes it";
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    keys<QMessageBox>("the totals", [](QMessageBox& box) {
        EXPECT_TRUE(box.text().contains("to copy, none copied")) << box.text().toStdString();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    press(Qt::Key_F5);
    ASSERT_TRUE(script.done());
    EXPECT_TRUE(listTree(dst).empty()) << "Compare copies nothing";
    EXPECT_TRUE(session.Modified) << "the destination was listed";

    // Ctrl+B: BackUp. Enter in its differences window does not start the copying; Escape
    // cancels the entry.
    keys<qt::TForm2>("the differences window of the backup", [](qt::TForm2& form) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(form.grid(), Qt::Key_Return);
        QTest::keyClick(form.grid(), Qt::Key_Enter);
        EXPECT_TRUE(form.isVisible());
        QTest::keyClick(form.grid(), Qt::Key_Escape);
    });
    keys<QMessageBox>("the totals",
                      [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    press(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(script.done());
    EXPECT_TRUE(listTree(dst).empty()) << "nothing copied";

    // Ctrl+S saves under the set's name without a dialog; Ctrl+Q then closes without a
    // question.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(session.Modified);
    EXPECT_NE(readFile(setFile).find("*source=" + src), std::string::npos);
    press(Qt::Key_Q, Qt::ControlModifier);
    for (int i = 0; i < 300 && window.isVisible(); ++i) QTest::qWait(10);
    EXPECT_FALSE(window.isVisible()) << "Ctrl+Q closed the window";
}

TEST_F(XServerKeys, AnAddedEntryIsOfferedForSavingOnClose) {
    makeDirs(dir / "src");
    script.chooseDirectory(QString::fromStdString(dir / "src"));
    press(Qt::Key_A, Qt::AltModifier);  // the sources' "Add..."
    ASSERT_TRUE(script.done());
    ASSERT_EQ(session.BackupSet.Count(), 1);
    keys<QMessageBox>("Save changes?", [](QMessageBox& box) {
        EXPECT_TRUE(box.text().contains("Save changes in Dorvane file?"));
        QTest::keyClick(&box, Qt::Key_Escape);  // Cancel: the window stays
    });
    window.close();
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(window.isVisible());
}

// A dialog closed, the main window has the keyboard again: the window gives it back itself,
// as a window manager would.
TEST_F(XServerKeys, TheKeyboardComesBackToTheMainWindowAfterADialog) {
    keys<qt::TForm6>("the About box, closed with Return", [](qt::TForm6& about) {
        QTest::keyClick(about.focusWidget(), Qt::Key_Return);
    });
    window.findChild<QAction*>("About1")->trigger();
    script.waitUntilDone();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(window.isActiveWindow());
}

}  // namespace
}  // namespace dorvan::testkit
