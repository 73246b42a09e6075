// Every window and question at the desktop fonts people use (9, 11 and 14 points): each
// caption fits its control, and the window lies within the screen. The run offscreen is at
// the scale 1; XServer.InteractiveRuns runs these again on a real X server at the scale 2,
// where the 1600 x 1000 screen is a desktop of 800 x 500.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modal_script.h"
#include "ports/archiver_dialog.h"
#include "ports/differences_table.h"
#include "ports/options_dialog.h"
#include "qt_fixture.h"
#include "ui/qt/caption_fit.h"
#include "ui/qt/tform2.h"
#include "ui/qt/tform3.h"
#include "ui/qt/tform4.h"
#include "ui/qt/tform6.h"
#include "ui/qt/tform_opt.h"
#include "ui/qt/tinpdir.h"

namespace dorvan::qt {
namespace {

// Runs with the application font at a size in points, as a desktop's font setting gives it.
class DesktopFont {
  public:
    explicit DesktopFont(int points) : m_kept(QApplication::font()) {
        QFont font = m_kept;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(m_kept); }

  private:
    QFont m_kept;
};

int metric(const QWidget& w, QStyle::PixelMetric m) {
    return w.style()->pixelMetric(m, nullptr, &w);
}

// What the caption of a control takes, measured with its font, against what it was given.
void expectCaptionFits(const QWidget& w, const std::string& window) {
    const QFontMetrics fm = w.fontMetrics();
    QString text;
    int room = w.width();
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        if (!label->pixmap().isNull() || label->text().isEmpty()) return;
        text = shownCaption(label->text());
        if (label->wordWrap()) {
            const QRect needed = fm.boundingRect(QRect(0, 0, label->contentsRect().width(), 100000),
                                                 Qt::TextWordWrap, text);
            EXPECT_LE(needed.height(), label->height()) << window << ": " << text.toStdString();
            return;
        }
        // A label may hold several lines.
        const QSize needed = fm.size(Qt::TextShowMnemonic, label->text());
        EXPECT_LE(needed.width(), label->contentsRect().width())
            << window << ": \"" << text.toStdString() << "\"";
        EXPECT_LE(needed.height(), label->contentsRect().height())
            << window << ": \"" << text.toStdString() << "\"";
        return;
    } else if (auto* push = qobject_cast<const QPushButton*>(&w)) {
        text = shownCaption(push->text());
        room -= 2 * metric(w, QStyle::PM_ButtonMargin);
    } else if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w)) {
        text = shownCaption(static_cast<const QAbstractButton&>(w).text());
        const bool check = qobject_cast<const QCheckBox*>(&w);
        room -=
            metric(w, check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth) +
            metric(w, check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing);
    } else if (auto* group = qobject_cast<const QGroupBox*>(&w)) {
        text = shownCaption(group->title());
    } else {
        return;
    }
    if (text.trimmed().isEmpty()) return;
    EXPECT_LE(fm.horizontalAdvance(text), room) << window << ": \"" << text.toStdString() << "\"";
    if (qobject_cast<const QGroupBox*>(&w)) return;
    EXPECT_LE(fm.height(), w.height()) << window << ": \"" << text.toStdString() << "\"";
}

// The grid's header and number column hold their texts too.
void expectGridFits(const QTableView& grid, const std::string& window) {
    const QHeaderView* header = grid.horizontalHeader();
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        if (grid.isColumnHidden(c)) continue;
        const QString title = grid.model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_LE(fm.horizontalAdvance(title), header->sectionSize(c)) << window << " " << c;
    }
    const QHeaderView* numbers = grid.verticalHeader();
    const int rows = grid.model()->rowCount();
    const QString last = grid.model()->headerData(rows - 1, Qt::Vertical).toString();
    EXPECT_LE(grid.fontMetrics().horizontalAdvance(last) + fm.horizontalAdvance('X'),
              numbers->width())
        << window << ": the running number and its letter";
    EXPECT_LE(fm.height(), numbers->sectionSize(0)) << window << ": a row";
}

// Every caption of the window fits, and the window with its frame lies on the screen.
void expectFits(QWidget& window) {
    const std::string name = window.metaObject()->className() + std::string(" \"") +
                             window.windowTitle().toStdString() + "\"";
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window)) continue;
        expectCaptionFits(*w, name);
        if (auto* grid = qobject_cast<const QTableView*>(w)) expectGridFits(*grid, name);
    }
    QScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(area.contains(frame))
        << name << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " on a screen of " << area.width() << "x" << area.height();
}

// A table with one row of every code and a long name.
DifferencesTable allCodes() {
    DifferencesTable t;
    const int codes[] = {acNew, acUpdated, acOverwrite, acCopyToSource, acDelete, 104};
    t.setRowCount(static_cast<int>(std::size(codes)) + 3);
    t.setCell(0, 1, "Name");
    t.setCell(0, 3, "Size");
    t.setCell(0, 5, "Type");
    t.setCell(1, 1, "*Files to copy from Source to Destination:");
    for (size_t i = 0; i < std::size(codes); ++i) {
        const int row = static_cast<int>(i) + 2;
        t.setCell(row, 0, std::to_string(99990 + i));
        t.setCell(row, 1, "Documents\\Letters\\2024\\To the bank about the mortgage.odt");
        t.setCell(row, 2, std::to_string(codes[i]));
        t.setCell(row, 3, "2147483648");
        t.setCell(row, 4, std::to_string(i));
        t.setCell(row, 5, ".ODT");
    }
    t.setCell(t.rowCount() - 1, 1, "*Total:");
    t.setCell(t.rowCount() - 1, 3, "12884901888");
    t.a = t.b = t.c = static_cast<int>(std::size(codes)) + 1;
    return t;
}

class WindowFit : public ::testing::TestWithParam<int> {
  protected:
    // Shows the window as the program does, waits until it is on the screen and checks it.
    void check(QWidget& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A window manager frames and places the window a moment after it appears.
        for (int i = 0; i < 300 && !window.frameGeometry().contains(window.geometry()); ++i)
            QTest::qWait(10);
        QCoreApplication::processEvents();
        expectFits(window);
        window.hide();
    }
    DesktopFont font{GetParam()};
};

TEST_P(WindowFit, TheMainWindow) {
    testkit::QtWindowFixture main;
    main.session.BackupSet.add("e", "/home/ann/Documents/", "/media/ann/backup/Documents/", "",
                               false);
    main.window.refreshLists();
    check(main.window);
}

TEST_P(WindowFit, TheDifferencesWindow) {
    DifferencesTable table = allCodes();
    TForm2 form(nullptr, table);
    form.setWindowTitle("Apply differences from /home/ann/Documents/ to /media/ann/backup/");
    check(form);
}

TEST_P(WindowFit, TheProgressWindow) {
    ProgressForm form(nullptr, "Copy...", "Copying...");
    form.setLabelText("37% - Documents/Letters/2024/a very long name of a file in a folder.odt");
    form.setProgress(3, 8);
    form.flush();
    check(form);
}

TEST_P(WindowFit, TheQuestionsAndTheLegend) {
    // A name of 24 characters, as the one whose question lost its "?".
    const QString newer[3] = {"Don't touch", "Overwrite", "Copy to source"};
    QuestionForm newerFile(nullptr, "file on Destination is newer than on Source",
                           "file \"Annual report 2024.odt\". What do you wish?", newer);
    check(newerFile);
    const QString only[3] = {"Don't touch", "Delete", "Copy to source"};
    const QString longName = "file \"" + QString("Documents/Letters/2024/").repeated(6) +
                             "To the bank.odt\". What do you wish?";
    QuestionForm destinationOnly(nullptr, "file exits on Destination but not on Source", longName,
                                 only);
    check(destinationOnly);
    LegendForm legend(nullptr);
    check(legend);
}

TEST_P(WindowFit, TheDialogs) {
    OptionsDialog values;
    TForm_opt options(nullptr, values);
    check(options);
    SettingsFile settings("/nonexistent/dorvan.ini");
    ArchiverDialog archiver(settings);
    archiver.names = {"rar", "7z"};
    TForm4 archive(nullptr, archiver);
    check(archive);
    QtPort port;
    TInpDir enterPath(nullptr, port, "Enter base destination path:");
    check(enterPath);
    testkit::QtWindowFixture main;
    TForm6 about(nullptr, main.session);
    check(about);
}

TEST_P(WindowFit, TheMessagesAndConfirmations) {
    testkit::QtWindowFixture main;
    testkit::ModalScript script;
    auto checkAndAnswer = [this](const QString& button) {
        return [this, button](QWidget* box) {
            expectFits(*box);
            testkit::ModalScript::click(box, button);
        };
    };
    auto isBox = [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; };
    script.then("the message", isBox, checkAndAnswer("OK"))
        .then("the confirmation", isBox, checkAndAnswer("Cancel"));
    main.port.showMessage("Total:\r   Copied:1204  bytes 48213988\r\rFound:\r   new files:12");
    main.port.confirm("Destination path changed. Check files on destination?",
                      Buttons::YesNoCancelAll);
    EXPECT_TRUE(script.done());
}

INSTANTIATE_TEST_SUITE_P(Points, WindowFit, ::testing::Values(9, 11, 14),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "pt";
                         });

}  // namespace
}  // namespace dorvan::qt
