// Every window and dialog at the desktop fonts people use (9 to 18 points), checked from the
// widgets' geometry: the window opens within the screen's available area, frame and all;
// every control lies inside its parent and none overlaps another; no caption is cut. The
// run offscreen is at the scale 1 on its virtual screen; XServer.WindowsFitTheScreen runs
// these again under Xvfb with a window manager on screens of 1280 x 800 and 1920 x 1080 at
// the scales 1, 1.5 and 2.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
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
#include "ui/qt/keyboard_access.h"
#include "ui/qt/log_window.h"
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
    // Copies the current font, so that family and style stay and only the size changes, and so
    // that the destructor has something to put back.
    explicit DesktopFont(int points) : m_kept(QApplication::font()) {
        QFont font = m_kept;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    // The application font is shared by the whole process, so a size left behind would change the
    // measurements of later tests.
    ~DesktopFont() { QApplication::setFont(m_kept); }

  private:
    QFont m_kept;
};

// The widget is passed along so that a style may answer for this very control and not only in
// general.
int metric(const QWidget& w, QStyle::PixelMetric m) {
    return w.style()->pixelMetric(m, nullptr, &w);
}

// At a fractional scale, Qt's own sizes round to the pixel: one may fall short by one.
int roundingSlack(const QWidget& w) {
    const qreal ratio = w.devicePixelRatioF();
    return ratio == static_cast<int>(ratio) ? 0 : 1;
}

// What the caption of a control takes, measured with its font, against what it was given.
void expectCaptionFits(const QWidget& w, const std::string& window) {
    const QFontMetrics fm = w.fontMetrics();
    QString text;
    const int slack = roundingSlack(w);
    int room = w.width() + slack;
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        if (!label->pixmap().isNull() || label->text().isEmpty()) return;
        text = shownCaption(label->text());
        if (label->wordWrap()) {
            const QRect needed = fm.boundingRect(QRect(0, 0, label->contentsRect().width(), 100000),
                                                 Qt::TextWordWrap, text);
            EXPECT_LE(needed.height(), label->height() + slack)
                << window << ": " << text.toStdString();
            return;
        }
        // A label may hold several lines.
        const QSize needed = fm.size(Qt::TextShowMnemonic, label->text());
        EXPECT_LE(needed.width(), label->contentsRect().width() + slack)
            << window << ": \"" << text.toStdString() << "\"";
        EXPECT_LE(needed.height(), label->contentsRect().height() + slack)
            << window << ": \"" << text.toStdString() << "\"";
        return;
    } else if (auto* push = qobject_cast<const QPushButton*>(&w)) {
        text = shownCaption(push->text());
        // The room the style draws a button's caption in.
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        room =
            w.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &w).width() + slack;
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
    EXPECT_LE(fm.height(), w.height() + slack) << window << ": \"" << text.toStdString() << "\"";
}

// The grid's header and number column hold their texts too.
void expectGridFits(const QTableView& grid, const std::string& window) {
    const QHeaderView* header = grid.horizontalHeader();
    // Titles are measured in bold, so a section passes only if it has room for a title drawn that
    // way.
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        // A hidden section reports a size of 0, so its title could never fit.
        if (grid.isColumnHidden(c)) continue;
        const QString title = grid.model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_LE(fm.horizontalAdvance(title), header->sectionSize(c)) << window << " " << c;
    }
    const QHeaderView* numbers = grid.verticalHeader();
    const int rows = grid.model()->rowCount();
    // The last row has the highest running number and so the most digits. If it fits, the earlier
    // ones do too. The letter beside it is allowed for with a bold X.
    const QString last = grid.model()->headerData(rows - 1, Qt::Vertical).toString();
    EXPECT_LE(grid.fontMetrics().horizontalAdvance(last) + fm.horizontalAdvance('X'),
              numbers->width())
        << window << ": the running number and its letter";
    EXPECT_LE(fm.height(), numbers->sectionSize(0)) << window << ": a row";
}

// A control a user reads or works: what must neither be cut nor overlap another.
bool isControl(const QWidget& w) {
    return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLabel*>(&w) ||
           qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w) ||
           qobject_cast<const QGroupBox*>(&w) || qobject_cast<const QProgressBar*>(&w) ||
           qobject_cast<const QAbstractScrollArea*>(&w);
}

// The visible controls that are children of parent, less a scroll area's own parts.
QList<QWidget*> controlsIn(QWidget& parent) {
    QList<QWidget*> out;
    for (QWidget* w : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(&parent) && !w->isWindow() && isControl(*w)) out << w;
    return out;
}

// A window manager frames and places a window a moment after it appears, and the window
// then fits itself to its frame: waits for both (or gives up after ten seconds: a machine
// busy with other builds can keep a window manager waiting that long).
void waitUntilPlaced(QWidget& window) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    auto placed = [&] {
        const QRect frame = window.frameGeometry();
        return frame.contains(window.geometry()) && area.contains(frame);
    };
    for (int i = 0; i < 1000 && !placed(); ++i) QTest::qWait(10);
    QCoreApplication::processEvents();
}

// The window's frame; the client area alone where the frame reads back as nonsense (as it
// can while a window manager reparents a window of a fixed size).
QRect frameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    return frame.contains(window.geometry()) ? frame : window.geometry();
}

// Every control lies inside its parent and apart from its siblings, and every caption fits;
// the window with its frame lies on the screen and is no larger than the room there.
void expectFits(QWidget& window) {
    const std::string name = window.metaObject()->className() + std::string(" \"") +
                             window.windowTitle().toStdString() + "\"";
    QList<QWidget*> parents = window.findChildren<QWidget*>();
    parents << &window;
    for (QWidget* parent : parents) {
        if (!parent->isVisibleTo(&window) && parent != &window) continue;
        // A scroll area's content may be larger than the area: that is what it scrolls.
        if (qobject_cast<QAbstractScrollArea*>(parent->parentWidget())) continue;
        const QList<QWidget*> controls = controlsIn(*parent);
        for (QWidget* w : controls) {
            const std::string control = name + " " + w->metaObject()->className() + " \"" +
                                        w->objectName().toStdString() + "\"";
            EXPECT_TRUE(parent->rect().contains(w->geometry()))
                << control << " reaches outside its parent";
            expectCaptionFits(*w, name);
            if (auto* grid = qobject_cast<const QTableView*>(w)) expectGridFits(*grid, name);
            for (QWidget* other : controls)
                if (other != w && w->geometry().intersects(other->geometry()))
                    ADD_FAILURE() << control << " overlaps \"" << other->objectName().toStdString()
                                  << "\" (" << other->metaObject()->className() << ")";
        }
    }
    QScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    // Scaled, a frame the window manager sizes in device pixels may round to one logical
    // pixel beyond.
    const int slack = window.devicePixelRatioF() == 1 ? 0 : 1;
    const QRect area = screen->availableGeometry().adjusted(-slack, -slack, slack, slack);
    const QRect frame = frameOf(window);
    EXPECT_TRUE(area.contains(frame))
        << name << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " on a screen of " << area.width() << "x" << area.height()
        << " (client " << window.width() << "x" << window.height() << " min "
        << window.minimumWidth() << "x" << window.minimumHeight() << " max "
        << window.maximumWidth() << "x" << window.maximumHeight() << ")";
}

// A table with one row of every code and a long name.
DifferencesTable allCodes() {
    DifferencesTable t;
    const int codes[] = {acNew, acUpdated, acOverwrite, acCopyToSource, acDelete, 104};
    // Six codes and three more rows make 9: row 0 has the headings, row 1 the caption of the
    // group, rows 2 to 7 one code each and row 8 the total.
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
        // The size is 2 to the power of 31, one more than a signed 32-bit number holds. Six of
        // them make the 12884901888 of the total row.
        t.setCell(row, 3, "2147483648");
        t.setCell(row, 4, std::to_string(i));
        t.setCell(row, 5, ".ODT");
    }
    t.setCell(t.rowCount() - 1, 1, "*Total:");
    t.setCell(t.rowCount() - 1, 3, "12884901888");
    t.a = t.b = t.c = static_cast<int>(std::size(codes)) + 1;
    return t;
}

// Every window of the program, as each opens: a name and how to make it.
struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// What the windows show: a set of one entry, a table of every code, settings.
struct Shown {
    testkit::QtWindowFixture main;
    DifferencesTable table = allCodes();
    OptionsDialog options;
    SettingsFile settings{"/nonexistent/dorvan.ini"};
    ArchiverDialog archiver{settings};
    QtPort port;
    Shown() {
        main.session.BackupSet.add("e", "/home/ann/Documents/", "/media/ann/backup/Documents/", "",
                                   false);
        main.window.refreshLists();
        archiver.names = {"rar", "7z"};
    }
};

std::vector<WindowCase> windowCases(Shown& s) {
    const QString newer[3] = {"Don't touch", "Overwrite", "Copy to source"};
    const QString only[3] = {"Don't touch", "Delete", "Copy to source"};
    const QString longName = "file \"" + QString("Documents/Letters/2024/").repeated(6) +
                             "To the bank.odt\". What do you wish?";
    return {
        {"the differences window",
         [&s] {
             auto form = std::make_unique<TForm2>(nullptr, s.table);
             form->setWindowTitle(
                 "Apply differences from /home/ann/Documents/ to /media/ann/backup/");
             return form;
         }},
        {"the progress window",
         [] {
             auto form = std::make_unique<ProgressForm>(nullptr, "Copy...", "Copying...");
             form->setLabelText(
                 "37% - Documents/Letters/2024/a very long name of a file in a folder.odt");
             form->setProgress(3, 8);
             form->flush();
             return form;
         }},
        {"a question",
         [newer] {
             return std::make_unique<QuestionForm>(
                 nullptr, "file on Destination is newer than on Source",
                 "file \"Annual report 2024.odt\". What do you wish?", newer);
         }},
        {"a question about a long name",
         [only, longName] {
             return std::make_unique<QuestionForm>(
                 nullptr, "file exists on Destination but not on Source", longName, only);
         }},
        {"the legend", [] { return std::make_unique<LegendForm>(nullptr); }},
        {"Options", [&s] { return std::make_unique<TForm_opt>(nullptr, s.options); }},
        {"the archiver", [&s] { return std::make_unique<TForm4>(nullptr, s.archiver); }},
        {"Enter path",
         [&s] {
             return std::make_unique<TInpDir>(nullptr, s.port, "Enter base destination path:");
         }},
        {"About", [&s] { return std::make_unique<TForm6>(nullptr, s.main.session); }},
        {"the log", [] { return std::make_unique<LogWindow>(nullptr, "/nonexistent/dorvan.log"); }},
    };
}

class WindowFit : public ::testing::TestWithParam<int> {
  protected:
    // Shows the window as the program does, waits until it is on the screen and checks it.
    static void check(QWidget& window) {
        window.show();
        waitUntilPlaced(window);
        expectFits(window);
        window.hide();
    }
    DesktopFont font{GetParam()};
};

TEST_P(WindowFit, EveryWindowLiesOnTheScreenWithNothingCutOrOverlapping) {
    Shown shown;
    {
        SCOPED_TRACE("the main window");
        check(shown.main.window);
    }
    for (const WindowCase& c : windowCases(shown)) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window = c.make();
        check(*window);
    }
}

TEST_P(WindowFit, TheMessagesAndConfirmations) {
    testkit::QtWindowFixture main;
    testkit::ModalScript script;
    auto checkAndAnswer = [](const QString& button) {
        return [button](QWidget* box) {
            waitUntilPlaced(*box);
            expectFits(*box);
            // The title bar has room for the whole title.
            QFont bold = box->font();
            bold.setBold(true);
            if (box->objectName() == "Message") {
                EXPECT_GT(box->width(), QFontMetrics(bold).horizontalAdvance(box->windowTitle()));
            }
            testkit::ModalScript::click(box, button);
        };
    };
    auto isBox = [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; };
    script.then("the message", isBox, checkAndAnswer("OK"))
        .then("the confirmation", isBox, checkAndAnswer("Cancel"))
        .then("the question for every entry", isBox, checkAndAnswer("No to all"));
    main.port.showMessage("Total:\r   Copied:1204  bytes 48213988\r\rFound:\r   new files:12");
    main.port.confirm("Destination path changed. Check files on destination?",
                      Buttons::YesNoCancelAll);
    EXPECT_EQ(main.port.confirm("Destination path changed. Check files on destination?\r(/b/)",
                                Buttons::YesNoCancelToAll),
              Answer::NoToAll);
    EXPECT_TRUE(script.done());
}

INSTANTIATE_TEST_SUITE_P(Points, WindowFit, ::testing::Values(9, 11, 14, 18),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "pt";
                         });

}  // namespace
}  // namespace dorvan::qt
