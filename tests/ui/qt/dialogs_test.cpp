/*
 * Drives the program's dialogs as a user would, by clicking, typing and dropping, and checks what
 * reaches the dialog structures, the session and the settings file. Since exec() blocks until its
 * window closes, the answers are queued beforehand: with a zero-delay timer where the test builds
 * the window itself, mostly with a ModalScript where the program opens it. A result of 1 means Ok,
 * and 2 means Cancel or the close box. Tests using a script also check done() afterwards, so that
 * a window which failed to appear does not go unnoticed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>

#include <QTest>

#include "modal_script.h"
#include "ports/archiver_dialog.h"
#include "ports/options_dialog.h"
#include "qt_fixture.h"
#include "support/settings.h"
#include "ui/options_command.h"
#include "ui/qt/directory_chooser.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/log_window.h"
#include "ui/qt/tform4.h"
#include "ui/qt/tform6.h"
#include "ui/qt/tform_opt.h"
#include "ui/qt/tinpdir.h"

namespace dorvan::qt {
namespace {

// Compares what shownCaption makes of the button's text, not the raw text. The first match is
// returned, or null when there is none; the callers click the result directly, so they must name a
// caption the window has.
QPushButton* buttonNamed(QWidget& w, const QString& text) {
    for (auto* b : w.findChildren<QPushButton*>())
        if (shownCaption(b->text()) == text) return b;
    return nullptr;
}

// The form works on the caller's OptionsDialog: item 5 comes up as "Debug", and Ok puts the edited
// item 2 and the cleared box back into it. ExistFile, which nobody touches, must survive the round
// trip as 2.
TEST(OptionsWindow, ShowsTheValuesAndGivesThemBackOnOk) {
    OptionsDialog values;
    values.logItem = 5;
    values.ntCopyEnabled = false;
    values.values.ExistFile = 2;
    TForm_opt form(nullptr, values);
    EXPECT_EQ(form.logLevel()->currentText(), "Debug");
    EXPECT_FALSE(form.copyAccessRights()->isEnabled());
    form.logLevel()->setCurrentIndex(2);
    form.findChild<QCheckBox*>("CheckBox1")->setChecked(false);
    // Queued before exec(), because the timer fires once the dialog's own event loop is running; a
    // click placed after exec() would never be reached while the dialog is open.
    QTimer::singleShot(0, [&form] { buttonNamed(form, "Ok")->click(); });
    EXPECT_EQ(form.exec(), 1);
    EXPECT_EQ(values.logItem, 2);
    EXPECT_FALSE(values.values.ShowDifference);
    EXPECT_EQ(values.values.ExistFile, 2);
}

// For a path that does not exist, the start folder is the nearest existing parent: a/b/not/there
// leads to a/b. An empty text, a relative path and "~" lead to the home folder. Both sides go
// through cleanPath so that a trailing slash makes no difference.
TEST(DirectoryChooser, StartsAtThePathOrItsNearestFolderElseTheHomeFolder) {
    testkit::TempDir dir;
    testkit::makeDirs(dir / "a/b");
    const QString home = QDir::homePath();
    const struct {
        std::string start;
        QString folder;
    } cases[] = {
        {dir / "a/b", QString::fromStdString(dir / "a/b")},
        {dir / "a/b/not/there", QString::fromStdString(dir / "a/b")},
        {"", home},
        {"relative/path", home},
        {"~", home},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QDir::cleanPath(DirectoryChooser::startFolder(QString::fromStdString(c.start))),
                  QDir::cleanPath(c.folder))
            << c.start;
}

// The list is moved to item 0 before Cancel, yet logItem must still be 5, the value a default
// OptionsDialog holds.
TEST(OptionsWindow, CancelGivesNothingBack) {
    OptionsDialog values;
    TForm_opt form(nullptr, values);
    form.logLevel()->setCurrentIndex(0);
    QTimer::singleShot(0, [&form] { buttonNamed(form, "Cancel")->click(); });
    EXPECT_EQ(form.exec(), 2);
    EXPECT_EQ(values.logItem, 5);
}

// The state is set in the dialog structure directly, so the settings file need not exist. A
// disabled group must still show its choice and hand back the same 2 on Ok, not a reset value.
TEST(ArchiverWindow, NegativeMultiDisablesTheGroupAndKeepsItsChoice) {
    SettingsFile settings("/nonexistent/dorvan.ini");
    ArchiverDialog dialog(settings);
    dialog.names = {"rar"};
    dialog.chosen = 0;
    dialog.volumeChoice = 2;
    dialog.volumeEnabled = false;
    TForm4 form(nullptr, dialog);
    auto radios = form.findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 4);
    EXPECT_FALSE(radios[2]->isEnabled());
    EXPECT_TRUE(radios[2]->isChecked());
    form.findChild<QLineEdit*>("Edit2")->setText("/backup/");
    QTimer::singleShot(0, [&form] { buttonNamed(form, "Ok")->click(); });
    EXPECT_EQ(form.exec(), 1);
    EXPECT_EQ(dialog.path, "/backup/");
    EXPECT_EQ(dialog.volumeChoice, 2);
}

// The Options command run from its menu item, with the dialog answered as a user would.
class OptionsCommandTest : public ::testing::Test, public testkit::QtWindowFixture {
  protected:
    // Opens a new SettingsFile for each question, so the answer does not come from the object the
    // session holds. A key that is absent gives "(none)".
    std::string written(const char* key) const {
        return SettingsFile(dir / "dorvan.ini").readString(kCommon, key, "(none)");
    }
    // The command runs inside trigger(), which returns after the dialog has closed, so the script
    // must be filled before this is called.
    void runFromMenu() { window.findChild<QAction*>("Options1")->trigger(); }
    testkit::ModalScript script;
};

// "Exclude..." in the Source menu edits the selected entry's rules in a text field, one
// rule a line.
TEST_F(OptionsCommandTest, ExcludeEditsTheSelectedEntrysRulesOneALine) {
    session.BackupSet.add("[List0]", "/src/", "/dst/", "", false);
    session.BackupSet[0].exclude = "*.tmp;cache/";
    // The entry was added to the session behind the window's back; the lists must be refreshed
    // before its row can be selected.
    window.refreshLists();
    window.setSelectedRow(kSourceList, 0);
    script.window<QInputDialog>("the Exclude dialog", [](QInputDialog& dialog) {
        auto* text = dialog.findChild<QPlainTextEdit*>();
        // A failed ASSERT leaves this lambda and not the test around it.
        ASSERT_NE(text, nullptr);
        // The entry keeps its rules in one string joined by semicolons, and the dialog shows them
        // on separate lines: "*.tmp;cache/" becomes two lines here, and the three lines typed
        // below come back joined as "*.tmp;cache/;/build/".
        EXPECT_EQ(text->toPlainText(), "*.tmp\ncache/");
        text->setPlainText("*.tmp\ncache/\n/build/");
        testkit::ModalScript::click(&dialog, "OK");
    });
    window.findChild<QAction*>("Exclude1")->trigger();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(session.BackupSet[0].exclude, "*.tmp;cache/;/build/");
    EXPECT_TRUE(session.Modified);
}

// Level 10 has no item of its own and is shown as the last one, item 5. Ok without touching the
// list must not turn that 10 into 5, in memory or in the file.
TEST_F(OptionsCommandTest, ALogLevelAboveFiveShowsDebugAndIsKept) {
    session.log.LogLevel = 10;
    script.window<TForm_opt>("the Options dialog", [](TForm_opt& form) {
        EXPECT_EQ(form.logLevel()->currentText(), "Debug");
        EXPECT_TRUE(form.copyAccessRights()->isEnabled()) << "this platform copies access rights";
        testkit::ModalScript::click(&form, "Ok");
    });
    runFromMenu();
    EXPECT_TRUE(script.done());
    // "Debug" is the level at which the lines for developers are written.
    EXPECT_EQ(session.log.LogLevel, 10);
    EXPECT_EQ(written("LogLevel"), "10");
    // The user changed nothing and no settings file existed before, yet Ok writes this key too,
    // with its default value of 1.
    EXPECT_EQ(written("ExistFile"), "1");
}

TEST_F(OptionsCommandTest, OkWritesWhatTheUserChanged) {
    script.window<TForm_opt>("the Options dialog", [](TForm_opt& form) {
        // On the box's indicator: the box may be wider than its caption.
        auto* progress = form.findChild<QCheckBox*>("CheckBox2");
        // A box 20 pixels high is clicked at (10, 10), close to its left end, whereas the default
        // click in the middle of the widget could land beyond the caption.
        QTest::mouseClick(progress, Qt::LeftButton, {},
                          QPoint(progress->height() / 2, progress->height() / 2));
        // The radio buttons are found in the order of the form's children: four of another group
        // come first, so index 6 is the third button of the ExistFile group and ends up as the
        // value 2.
        form.findChildren<QRadioButton*>().at(4 + 2)->click();  // "Delete"
        form.logLevel()->setCurrentIndex(1);
        testkit::ModalScript::click(&form, "Ok");
    });
    runFromMenu();
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(session.settings.ShowProgress);
    EXPECT_EQ(session.settings.ExistFile, 2);
    EXPECT_EQ(written("ShowProgress"), "0");
    EXPECT_EQ(written("ExistFile"), "2");
    EXPECT_EQ(written("LogLevel"), "1");
}

TEST_F(OptionsCommandTest, CopyAccessRightsIsDisabledOffTheNtFamily) {
    // NTCopy starts as true, so the test shows that Ok clears it even though the user cannot reach
    // the disabled box.
    session.settings.NTCopy = true;
    script.window<TForm_opt>("the Options dialog", [](TForm_opt& form) {
        EXPECT_FALSE(form.copyAccessRights()->isEnabled());
        testkit::ModalScript::click(&form, "Ok");
    });
    // Called directly instead of through the menu in order to pass 1 as the platform, the value
    // for which the box is disabled.
    Options1Click(session, 1);
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(session.settings.NTCopy);
    EXPECT_EQ(written("NTCopy"), "0");
}

// Both a box and the log level are edited before Cancel. The fixture starts without a settings
// file, so finding one afterwards would mean that Cancel had written something.
TEST_F(OptionsCommandTest, CancelChangesNothing) {
    session.log.LogLevel = 10;
    script.window<TForm_opt>("the Options dialog", [](TForm_opt& form) {
        QTest::mouseClick(form.findChild<QCheckBox*>("CheckBox1"), Qt::LeftButton);
        form.logLevel()->setCurrentIndex(0);
        testkit::ModalScript::click(&form, "Cancel");
    });
    runFromMenu();
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(session.settings.ShowDifference);
    EXPECT_EQ(session.log.LogLevel, 10);
    EXPECT_FALSE(testkit::exists(dir / "dorvan.ini"));
}

// The log list can be typed into, and a text that matches none of its items gives -1.
// Options1Click treats an item outside the range as no choice and keeps the level the session has.
TEST(OptionsWindow, ATypedLogTextSelectsNoItem) {
    OptionsDialog values;
    TForm_opt form(nullptr, values);
    form.logLevel()->setEditText("Loud");
    QTimer::singleShot(0, [&form] { buttonNamed(form, "Ok")->click(); });
    EXPECT_EQ(form.exec(), 1);
    EXPECT_EQ(values.logItem, -1);
}

// Sets up two archivers that differ in what the tests look at: ARC0 has a multi of 2, ARC1 a
// negative one along with its own options and volume. The position of a name in dialog.names is
// the number of its ARC section.
class ArchiverWindowTest : public ::testing::Test {
  protected:
    ArchiverWindowTest() {
        settings.writeString("ARC0", "Name", "rar");
        settings.writeString("ARC0", "defName", "arcbkup1");
        settings.writeString("ARC0", "multi", "2");
        settings.writeString("ARC1", "Name", "zip");
        settings.writeString("ARC1", "defName", "z1");
        settings.writeString("ARC1", "opt", "-r");
        settings.writeString("ARC1", "multi", "-1");
        settings.writeString("ARC1", "volume", "720");
        dialog.names = {"rar", "zip"};
        // Fills the dialog from section ARC0, so it has to come after the settings are written.
        // The path belongs to neither section and is set separately.
        dialog.onch(0);
        dialog.path = "/backup/";
    }
    QLineEdit* field(TForm4& form, const char* name) { return form.findChild<QLineEdit*>(name); }

    testkit::TempDir dir;
    // The order of these members matters: settings is initialised from dir and dialog from
    // settings, and they are destroyed in the opposite order.
    SettingsFile settings{dir / "dorvan.ini"};
    ArchiverDialog dialog{settings};
};

TEST_F(ArchiverWindowTest, ChoosingAnotherArchiverReloadsItsFieldsAndKeepsThePath) {
    TForm4 form(nullptr, dialog);
    auto radios = form.findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 4);
    EXPECT_TRUE(radios[2]->isChecked());
    EXPECT_EQ(field(form, "Edit1")->text(), "arcbkup1");
    // The arrow key chooses the next name, as a click into the list does.
    QTest::keyClick(form.archivers(), Qt::Key_Down);
    // The fields now come from section ARC1, while the path typed for the first archiver stays.
    // Its multi of -1 selects no button: the group is disabled with button 2 still checked, and
    // that 2 is what Ok returns.
    EXPECT_EQ(field(form, "Edit1")->text(), "z1");
    EXPECT_EQ(field(form, "Edit3")->text(), "-r");
    EXPECT_EQ(field(form, "Edit4")->text(), "720");
    EXPECT_EQ(field(form, "Edit2")->text(), "/backup/");
    EXPECT_FALSE(radios[2]->isEnabled()) << "a negative multi disables the group";
    EXPECT_TRUE(radios[2]->isChecked()) << "and keeps its choice";
    QTimer::singleShot(0, [&form] { buttonNamed(form, "Ok")->click(); });
    EXPECT_EQ(form.exec(), 1);
    EXPECT_EQ(dialog.chosen, 1);
    EXPECT_EQ(dialog.name, "z1");
    EXPECT_EQ(dialog.volumeChoice, 2);
}

TEST_F(ArchiverWindowTest, TypingInTheListLeavesNoArchiverChosen) {
    TForm4 form(nullptr, dialog);
    // The line edit holds the name of the current archiver, which would otherwise stay in front of
    // the typed text.
    form.archivers()->lineEdit()->clear();
    QTest::keyClicks(form.archivers()->lineEdit(), "7z");
    // An editable QComboBox adds the typed text as a new item on Return unless its insert policy
    // forbids it, which is why the count is checked next.
    QTest::keyClick(form.archivers()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form.archivers()->count(), 2) << "a typed name is not added to the list";
    QTimer::singleShot(0, [&form] { buttonNamed(form, "Ok")->click(); });
    EXPECT_EQ(form.exec(), 1);
    EXPECT_EQ(dialog.chosen, -1);
}

TEST_F(ArchiverWindowTest, TheCloseBoxCancels) {
    QtPort port;
    // The port creates the window itself, so the test has no pointer to it; when the timer fires
    // inside exec(), the active modal widget is the archiver dialog.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(port.showArchiverDialog(dialog), 2);
}

TEST(EnterPathWindow, TheChooserButtonFillsTheFieldAndCancelKeepsIt) {
    testkit::TempDir dir;
    QtPort port;
    testkit::ModalScript script;
    // The steps are nested, not run one after another: the first handler is still at work when its
    // two clicks on the chooser button open the second and third windows. The first chooser is
    // rejected, and the second one picks the folder.
    script
        .window<TInpDir>("the Enter path dialog",
                         [&dir](TInpDir& form) {
                             EXPECT_EQ(form.windowTitle(), "Set all path (base)");
                             QTest::keyClicks(form.edit(), "typed");
                             testkit::ModalScript::click(&form, " . . . ");
                             EXPECT_EQ(form.edit()->text(), "typed") << "after Cancel";
                             testkit::ModalScript::click(&form, " . . . ");
                             // The path of the TempDir ends with a slash and the field's text does
                             // not, so one is added before comparing.
                             EXPECT_EQ(form.edit()->text().toStdString() + "/", dir.path());
                             testkit::ModalScript::click(&form, "Ok");
                         })
        .window<DirectoryChooser>("the chooser, cancelled", [](DirectoryChooser& d) { d.reject(); })
        .chooseDirectory(QString::fromStdString(dir.path()));
    const auto path = port.enterPath("Set all path (base)", "Enter base path:");
    EXPECT_TRUE(script.done());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path + "/", dir.path());
}

TEST(EnterPathWindow, AFolderDroppedOnTheFieldBecomesItsPath) {
    QtPort port;
    TInpDir dialog(nullptr, port, "Enter base destination path:");
    // The events below keep a pointer to this object and do not own it, so it must outlive them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/media/ann/backup")});
    dialog.show();
    // Sent straight to the field, without a real drag. Acceptance is checked because Qt delivers a
    // drop to a widget that accepted the drag; the dropped file URL must then appear as a plain
    // local path.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.edit(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.edit(), &drop);
    EXPECT_EQ(dialog.edit()->text(), "/media/ann/backup");
}

// Text had been typed before Cancel, so the empty optional tells a cancelled dialog apart from one
// confirmed with that path.
TEST(EnterPathWindow, CancelGivesNothing) {
    QtPort port;
    testkit::ModalScript script;
    script.window<TInpDir>("the Enter path dialog", [](TInpDir& form) {
        QTest::keyClicks(form.edit(), "/somewhere");
        testkit::ModalScript::click(&form, "Cancel");
    });
    EXPECT_FALSE(port.enterPath("Enter path", "Enter path:").has_value());
    EXPECT_TRUE(script.done());
}

// The cases are copies of one summary with a few fields changed, so the differences in the text
// show what each field does. 3 * 1024 * 1024 bytes read as 3.0 MiB and 75 seconds as 1:15.
TEST(TotalsBox, SaysWhatTheCommandCopiedSkippedMarkedAndFailedAndHowLongItTook) {
    RunSummary backup;
    backup.command = "BackUp";
    backup.found = 5;
    backup.marked = 4;
    backup.copied = 3;
    backup.copiedBytes = 3 * 1024 * 1024;
    backup.skipped = 1;
    backup.failed = 1;
    backup.seconds = 75;
    RunSummary one = backup;
    // With a count of one the text must say "1 file" in the singular, and 12 bytes stay in plain
    // bytes.
    one.found = one.marked = one.copied = 1;
    one.copiedBytes = 12;
    one.skipped = one.failed = 0;
    one.seconds = 0;
    RunSummary sync = backup;
    // The line about deletions appears for this count of 2 and is missing from the backup case,
    // where the count keeps its default.
    sync.deleted = 2;
    RunSummary stopped = backup;
    // The reason for stopping is added after a blank line, and the totals above it stay as they
    // were.
    stopped.stopped = "Stopped before its end: 1 of 4 files to copy not copied";
    RunSummary compare;
    // A command that copies nothing gets a text of its own with the files found and the time,
    // without the lines for skipped, marked and failed files.
    compare.copies = false;
    compare.found = 7;
    compare.seconds = 3;
    const struct {
        RunSummary summary;
        const char* text;
    } cases[] = {
        {backup,
         "Copied: 3 files, 3.0 MiB\nSkipped: 1\nMarked: 4 of 5 found\nFailed: 1\n"
         "Time taken: 1:15"},
        {one,
         "Copied: 1 file, 12 B\nSkipped: 0\nMarked: 1 of 1 found\nFailed: 0\nTime taken: 0:00"},
        {sync,
         "Copied: 3 files, 3.0 MiB\nSkipped: 1\nMarked: 4 of 5 found\nFailed: 1\nDeleted: 2\n"
         "Time taken: 1:15"},
        {stopped,
         "Copied: 3 files, 3.0 MiB\nSkipped: 1\nMarked: 4 of 5 found\nFailed: 1\n"
         "Time taken: 1:15\n\nStopped before its end: 1 of 4 files to copy not copied"},
        {compare, "Found: 7 files to copy, none copied\nTime taken: 0:03"},
    };
    for (const auto& c : cases) EXPECT_EQ(totalsText(c.summary), c.text);
}

TEST(TotalsBox, HasAWholeTitleAndItsShowLogButtonOpensTheLogWindow) {
    testkit::QtWindowFixture main;
    RunSummary summary;
    summary.command = "Synchronize";
    testkit::ModalScript script;
    script.window<QMessageBox>("the totals", [](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QApplication::applicationName() + " - Synchronize done");
        EXPECT_TRUE(box.text().startsWith("Copied: 0 files"));
        // A message box sizes itself by its content, so a short text could leave the title cut
        // off; the preferred width must be at least that of the title.
        EXPECT_GE(box.sizeHint().width(), box.fontMetrics().horizontalAdvance(box.windowTitle()));
        testkit::ModalScript::click(&box, "Show log");
    });
    main.port.showTotals(summary, "Total:");
    EXPECT_TRUE(script.done());
    // The log window is looked for among the children of the main window after showTotals has
    // returned, so it must outlive the box whose button opened it.
    auto* log = main.window.findChild<LogWindow*>();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
}

TEST(AboutWindow, ShowsTheProductAndClosesWithTheCloseBox) {
    testkit::TempDir dir;
    QtPort port;
    // The session is constructed with the port, so the port is declared first and destroyed last.
    Session session(port);
    session.settingsFile = std::make_unique<SettingsFile>(dir / "dorvan.ini");
    port.attach(nullptr, &session);
    testkit::ModalScript script;
    script.window<TForm6>("the About box", [](TForm6& form) {
        EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), "DORVAN Ver. 2.0");
        EXPECT_EQ(form.findChild<QLabel*>("Image1")->pixmap().size(), QSize(150, 150));
        form.close();
    });
    port.showAbout();
    EXPECT_TRUE(script.done());
    // Return closes it: OK has the keyboard when the box opens.
    script.window<TForm6>("the About box, closed with Return", [](TForm6& form) {
        QWidget* focused = form.focusWidget();
        ASSERT_NE(focused, nullptr);
        // The caption check is what justifies treating the focused widget as a button; Return is
        // then sent to that widget, so the box closes through OK without the mouse.
        EXPECT_EQ(shownCaption(static_cast<QPushButton*>(focused)->text()), "OK");
        QTest::keyClick(focused, Qt::Key_Return);
    });
    port.showAbout();
    EXPECT_TRUE(script.done());
}

}  // namespace
}  // namespace dorvan::qt
