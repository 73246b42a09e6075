// The keyboard's way through the windows: mnemonics on every menu and button, the standard
// shortcuts, the first button of every question the default one with the focus, Escape as
// Cancel or No, Tab into a radio group on its checked item, and the differences grid's keys.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <set>
#include <string>

#include "modal_script.h"
#include "ports/archiver_dialog.h"
#include "ports/differences_table.h"
#include "ports/options_dialog.h"
#include "qt_fixture.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/tform2.h"
#include "ui/qt/tform3.h"
#include "ui/qt/tform4.h"
#include "ui/qt/tform6.h"
#include "ui/qt/tform_opt.h"
#include "ui/qt/tinpdir.h"

namespace dorvan::qt {
namespace {

// The mnemonic of a caption, lower case; none when it has no "&".
QChar mnemonic(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return caption[i + 1].toLower();
        ++i;
    }
    return {};
}

// Every caption has a mnemonic, and no two have the same.
void expectMnemonics(const QStringList& captions, const std::string& where) {
    std::set<QChar> seen;
    for (const QString& caption : captions) {
        const QChar m = mnemonic(caption);
        EXPECT_FALSE(m.isNull()) << where << ": \"" << caption.toStdString() << "\" has none";
        if (m.isNull()) continue;
        EXPECT_TRUE(seen.insert(m).second) << where << ": \"" << caption.toStdString()
                                           << "\" repeats " << QString(m).toStdString();
    }
}

// The captions of the window's buttons, check boxes, radio buttons and group boxes.
QStringList buttonCaptions(QWidget& window) {
    QStringList out;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (!b->text().isEmpty()) out << b->text();
    for (QGroupBox* g : window.findChildren<QGroupBox*>()) out << g->title();
    return out;
}

class MainWindowKeys : public ::testing::Test, public testkit::QtWindowFixture {};

TEST_F(MainWindowKeys, EveryMenuAndButtonHasItsOwnMnemonic) {
    QStringList top;
    for (QAction* menu : window.menuBar()->actions()) {
        top << menu->text();
        QStringList items;
        for (QAction* item : menu->menu()->actions()) items << item->text();
        expectMnemonics(items, shownCaption(menu->text()).toStdString() + " menu");
    }
    // The menus' mnemonics and the window's own share Alt.
    expectMnemonics(top + buttonCaptions(*window.centralWidget()), "the main window");
}

TEST_F(MainWindowKeys, TheFileCommandsHaveTheStandardShortcutsAndTheRunsTheirOwn) {
    // The desktop's keys for a standard command, the usual ones where it has none.
    auto standard = [](QKeySequence::StandardKey key, const char* usual) {
        const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
        return keys.isEmpty() ? QKeySequence(usual) : keys.first();
    };
    const struct {
        const char* action;
        QKeySequence keys;
    } cases[] = {{"New1", standard(QKeySequence::New, "Ctrl+N")},
                 {"Open1", standard(QKeySequence::Open, "Ctrl+O")},
                 {"Save1", standard(QKeySequence::Save, "Ctrl+S")},
                 {"SaveAs1", standard(QKeySequence::SaveAs, "Ctrl+Shift+S")},
                 {"Exit1", standard(QKeySequence::Quit, "Ctrl+Q")},
                 {"BackUp1", QKeySequence("Ctrl+B")},
                 {"Compare1", QKeySequence("F5")},
                 {"Syncronize1", QKeySequence("F9")}};
    for (const auto& c : cases) {
        QAction* action = window.findChild<QAction*>(c.action);
        ASSERT_NE(action, nullptr) << c.action;
        EXPECT_EQ(action->shortcut(), c.keys) << c.action;
        EXPECT_FALSE(action->shortcut().isEmpty()) << c.action;
    }
    std::set<QString> seen;
    for (QAction* a : window.findChildren<QAction*>()) {
        if (a->shortcut().isEmpty()) continue;
        EXPECT_TRUE(seen.insert(a->shortcut().toString()).second)
            << a->shortcut().toString().toStdString();
    }
}

TEST(DialogKeys, EveryButtonHasItsOwnMnemonicAndOkIsTheDefault) {
    OptionsDialog values;
    TForm_opt options(nullptr, values);
    SettingsFile settings("/nonexistent/dorvan.ini");
    ArchiverDialog archiver(settings);
    archiver.names = {"rar"};
    TForm4 archive(nullptr, archiver);
    QtPort port;
    TInpDir enterPath(nullptr, port, "Enter base destination path:");
    testkit::QtWindowFixture main;
    TForm6 about(nullptr, main.session);
    const QString texts[3] = {"Don't touch", "Overwrite", "Copy to source"};
    QuestionForm question(nullptr, "t", "q", texts);
    for (QWidget* dialog :
         std::initializer_list<QWidget*>{&options, &archive, &enterPath, &about, &question}) {
        const std::string name = dialog->windowTitle().toStdString();
        expectMnemonics(buttonCaptions(*dialog), name);
        QPushButton* first = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->isDefault()) first = b;
        ASSERT_NE(first, nullptr) << name << " has no default button";
        EXPECT_TRUE(QStringList({"Ok", "OK", "Don't touch"}).contains(shownCaption(first->text())))
            << name;
    }
    // The labels of fields take the keyboard to them.
    for (QLabel* label : archive.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
    }
    EXPECT_EQ(enterPath.findChild<QLabel*>("Label1")->buddy(),
              static_cast<QWidget*>(enterPath.edit()));
}

TEST(DialogKeys, TabIntoARadioGroupLandsOnItsCheckedItem) {
    OptionsDialog values;
    values.values.NewerFile = 2;
    values.values.ExistFile = 3;
    TForm_opt options(nullptr, values);
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    options.activateWindow();
    // The arrows move the keyboard in the window that has it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&options));
    // From the check box before the first group, Tab by Tab through the dialog.
    QWidget* before = options.findChild<QCheckBox*>("CheckBox4");
    before->setFocus(Qt::TabFocusReason);
    std::vector<QAbstractButton*> radios;
    for (int i = 0; i < 20 && radios.size() < 2; ++i) {
        QTest::keyClick(options.focusWidget(), Qt::Key_Tab);
        if (auto* radio = qobject_cast<QRadioButton*>(options.focusWidget()))
            radios.push_back(radio);
    }
    ASSERT_EQ(radios.size(), 2u) << "Tab reaches both groups, each once";
    EXPECT_EQ(shownCaption(radios[0]->text()), "Overwrite");
    EXPECT_EQ(shownCaption(radios[1]->text()), "Copy to source");
    EXPECT_TRUE(radios[0]->isChecked() && radios[1]->isChecked());
    // The arrows still move through the group and choose.
    QTest::keyClick(radios[1], Qt::Key_Up);
    EXPECT_EQ(shownCaption(static_cast<QAbstractButton*>(options.focusWidget())->text()), "Delete");
    EXPECT_TRUE(static_cast<QAbstractButton*>(options.focusWidget())->isChecked());
}

// Each kind of confirmation: its first button is the default one and has the focus, Enter
// answers with it, and Escape gives Cancel or No where there is one.
TEST(QuestionKeys, TheFirstButtonIsTheDefaultAndEscapeIsCancelOrNo) {
    const struct {
        Buttons buttons;
        const char* first;
        Answer enter;
        Answer escape;
    } cases[] = {{Buttons::YesNoCancel, "Yes", Answer::Yes, Answer::Cancel},
                 {Buttons::YesNo, "Yes", Answer::Yes, Answer::No},
                 {Buttons::YesNoCancelAll, "Yes", Answer::Yes, Answer::Cancel},
                 {Buttons::AbortRetryIgnore, "Abort", Answer::Abort, Answer::Ignore}};
    QtPort port;
    for (const auto& c : cases) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            testkit::ModalScript script;
            script.then(
                "the confirmation", [](QWidget* w) { return qobject_cast<QMessageBox*>(w); },
                [&c, key](QWidget* w) {
                    auto* box = qobject_cast<QMessageBox*>(w);
                    QAbstractButton* first = box->defaultButton();
                    ASSERT_NE(first, nullptr);
                    EXPECT_EQ(shownCaption(first->text()).toStdString(), c.first);
                    EXPECT_EQ(box->focusWidget(), first);
                    expectMnemonics(buttonCaptions(*box), "the confirmation");
                    QTest::keyClick(box, key);
                });
            const Answer answer = port.confirm("Destination path changed. Check files?", c.buttons);
            EXPECT_TRUE(script.done());
            EXPECT_EQ(answer, key == Qt::Key_Return ? c.enter : c.escape) << c.first << " " << key;
        }
    }
}

// A table of one section with three files.
DifferencesTable threeFiles() {
    DifferencesTable t;
    t.setRowCount(6);
    t.setCell(1, 1, "*Files to copy from Source to Destination:");
    for (int i = 0; i < 3; ++i) {
        t.setCell(2 + i, 0, std::to_string(i + 1));
        t.setCell(2 + i, 1, "f" + std::to_string(i) + ".txt");
        t.setCell(2 + i, 2, "0");
    }
    t.setCell(5, 1, "*Total:");
    t.a = t.b = t.c = 4;
    return t;
}

TEST(DifferencesKeys, SpaceMarksTheSelectedRowsAndEnterNeverPressesOk) {
    DifferencesTable table = threeFiles();
    TForm2 form(nullptr, table);
    int result = -1;
    QTimer::singleShot(0, [&] {
        QTableView* grid = form.grid();
        EXPECT_EQ(form.focusWidget(), grid) << "the grid takes the keys";
        grid->setCurrentIndex(form.gridIndex(1));  // the first file
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_EQ(table.cell(2, 2), "100");
        // Shift+Down takes the next row in too: Space marks both (the first is marked
        // already, so the two become marked), and again unmarks both.
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_EQ(table.cell(2, 2), "100");
        EXPECT_EQ(table.cell(3, 2), "100");
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_EQ(table.cell(2, 2), "0");
        EXPECT_EQ(table.cell(3, 2), "0");
        // Enter, in the grid or on a button, does not close the window.
        QTest::keyClick(grid, Qt::Key_Return);
        QTest::keyClick(grid, Qt::Key_Enter);
        QTest::keyClick(form.findChild<QPushButton*>("Button1"), Qt::Key_Return);
        EXPECT_TRUE(form.isVisible()) << "Enter alone never starts the work";
        QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    });
    result = form.exec();
    EXPECT_EQ(result, 1) << "Ctrl+Enter is OK";
    QTimer::singleShot(0, [&] { QTest::keyClick(form.grid(), Qt::Key_Escape); });
    EXPECT_EQ(form.exec(), 2) << "Escape is Cancel";
}

}  // namespace
}  // namespace dorvan::qt
