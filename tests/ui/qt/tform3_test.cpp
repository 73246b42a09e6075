/*
 * Checks the progress window, the question with three buttons and the legend. The progress tests
 * set texts and counts on a ProgressForm and compare what it has been told with what it shows,
 * which catches up at flush or when the port pumps messages. The question and the legend hold the
 * caller until they close, so their tests queue a timer or a script step first, and that step acts
 * on the window from inside its event loop. The question's answers are 3, 4 and 5 for its buttons
 * and 2 for closing it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <utility>

#include <QProgressBar>
#include <QTest>

#include "modal_script.h"
#include "ui/qt/colour.h"
#include "ui/qt/keyboard_access.h"
#include "ui/qt/qt_port.h"
#include "ui/qt/tform3.h"

namespace dorvan::qt {
namespace {

// Cancel, Escape and the close box each ask the command to stop; the window stays until the
// command has ended.
TEST(ProgressWindow, CancelEscapeAndTheCloseBoxAskToStop) {
    const std::pair<const char*, std::function<void(ProgressForm&)>> ways[] = {
        {"Cancel", [](ProgressForm& f) { testkit::ModalScript::click(&f, "Cancel"); }},
        {"Escape", [](ProgressForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"the close box", [](ProgressForm& f) { EXPECT_FALSE(f.close()); }},
    };
    for (const auto& [way, act] : ways) {
        // A new form for each way keeps the count of requests apart, so one way cannot hide that
        // another asked twice or not at all.
        ProgressForm form(nullptr, "Copy...", "Copying...");
        form.show();
        int asked = 0;
        QObject::connect(&form, &ProgressForm::stopAsked, [&asked] { ++asked; });
        act(form);
        EXPECT_EQ(asked, 1) << way;
        EXPECT_TRUE(form.isVisible()) << way;
        EXPECT_EQ(form.windowTitle(), "Copy...");
        EXPECT_EQ(form.labelText(), "Copying...");
    }
}

TEST(ProgressWindow, AStopAgreedToLeavesNoCancelToPress) {
    ProgressForm form(nullptr, "Copy...", "Copying...");
    form.show();
    form.showStopping();
    // Found by its object name, which stays "Cancel" when the caption changes.
    QAbstractButton* cancel = form.findChild<QAbstractButton*>("Cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(cancel->text(), "Stopping...");
}

TEST(ProgressWindow, TakesEveryTextAtOnceAndShowsItWhenMessagesRun) {
    ProgressForm form(nullptr, "Copy...", "Copying...");
    form.show();
    // Both places of %1 are filled by the one arg call, so the last text is "100% - f100.txt".
    for (int i = 1; i <= 100; ++i) form.setLabelText(QString("%1% - f%1.txt").arg(i));
    EXPECT_EQ(form.labelText(), "100% - f100.txt");
    // The text is only stored until flush, so a command can report each file without paying for a
    // layout and a repaint every time.
    EXPECT_EQ(form.shownText(), "Copying...") << "nothing laid out or painted yet";
    form.flush();
    EXPECT_EQ(form.shownText(), "100% - f100.txt");
}

TEST(ProgressWindow, ShowsABarOnceTheTotalIsKnown) {
    ProgressForm form(nullptr, "Copy...", "Copying...");
    form.show();
    // The value -1 stands for no bar, as there is no total to measure against yet.
    EXPECT_EQ(form.shownProgress(), -1);
    // Measured before the first setProgress, to compare with the height once the bar has been
    // added.
    const int withoutBar = form.sizeHint().height();
    form.setProgress(1, 4);
    form.flush();
    // The bar counts in thousandths: 1 of 4 gives 250 and 4 of 4 gives 1000.
    EXPECT_EQ(form.shownProgress(), 250);
    EXPECT_GT(form.sizeHint().height(), withoutBar) << "room for the bar below the text";
    form.setProgress(4, 4);
    form.flush();
    EXPECT_EQ(form.shownProgress(), 1000);
}

// The line grows with what is known: files alone, then bytes, then speed and time left. Half a
// second is too short for a speed, while a full second is enough.
TEST(ProgressWindow, TellsFilesBytesSpeedAndTimeLeft) {
    const QLocale l;
    // The third case has 1 MiB done in 2 s, so 0.5 MiB/s, and the 3 MiB left take 6 s. The fourth
    // has 600 MiB left at 1 MiB/s, which is 600 s and is told as 10 minutes.
    const qint64 mib = 1024 * 1024;
    const struct {
        Counted files, bytes;
        qint64 elapsedMs;
        QString text;
    } cases[] = {
        {{3, 8}, {}, 5000, "3 of 8 files"},
        {{3, 8},
         {mib, 4 * mib},
         500,
         "3 of 8 files, " + l.formattedDataSize(mib) + " of " + l.formattedDataSize(4 * mib)},
        {{3, 8},
         {mib, 4 * mib},
         2000,
         "3 of 8 files, " + l.formattedDataSize(mib) + " of " + l.formattedDataSize(4 * mib) +
             ", " + l.formattedDataSize(mib / 2) + "/s, about 6 s left"},
        {{1, 2},
         {mib, 601 * mib},
         1000,
         "1 of 2 files, " + l.formattedDataSize(mib) + " of " + l.formattedDataSize(601 * mib) +
             ", " + l.formattedDataSize(mib) + "/s, about 10 min left"},
    };
    // The expected sizes are built with the default locale, so the test does not depend on its
    // decimal sign or unit names.
    for (const auto& c : cases)
        EXPECT_EQ(progressDetails(c.files, c.bytes, c.elapsedMs), c.text) << c.elapsedMs;
}

TEST(ProgressWindow, TheBarFollowsTheBytesOnceTheyAreCounted) {
    ProgressForm form(nullptr, "Copy...", "Copying...");
    form.show();
    form.setProgress(1, 4);
    form.flush();
    EXPECT_EQ(form.shownProgress(), 250);
    // From here the bar shows 3 of 4 bytes, 750, and not 2 of 4 files, which would be 500.
    form.setBytes(3, 4);
    form.setProgress(2, 4);
    form.flush();
    EXPECT_EQ(form.shownProgress(), 750) << "a large file moves the bar by its bytes";
    // Only the start is compared, because the rest of the line can depend on the time that has
    // passed.
    EXPECT_TRUE(form.detailsText().startsWith("2 of 4 files"));
}

TEST(ProgressWindow, GoesWithTheMainWindowWhenThatIsMoved) {
    QWidget main;
    main.move(100, 100);
    main.show();
    ProgressForm form(&main, "Copy...", "Copying...");
    form.show();
    // Lets the events of showing settle first, so that the position taken next is the one the move
    // starts from.
    QCoreApplication::processEvents();
    const QPoint before = form.pos();
    main.move(70, 80);
    QCoreApplication::processEvents();
    // The main window goes 30 left and 20 up, and the progress window must go by the same amount
    // to keep its place over it.
    EXPECT_EQ(form.pos(), before - QPoint(30, 20));
}

TEST(ProgressWindow, ThePortPaintsANewWindowAtTheFirstPump) {
    QtPort port;
    // Pumps that follow closely on one another may be skipped, so this one sets up the case where
    // the new window could miss its first paint.
    port.processMessages();  // a pump just before, as a previous run leaves it
    auto progress = port.openProgress("Searching in /src/ ...", "Searching...");
    // openProgress returns a handle and not the widget, so the form is looked up among the
    // top-level windows. Hidden ones are passed over, as a form from earlier may still exist.
    ProgressForm* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ProgressForm*>(w); p && p->isVisible()) form = p;
    ASSERT_NE(form, nullptr);
    progress->setText("/src/sub");
    port.processMessages();
    EXPECT_EQ(form->shownText(), "/src/sub") << "the pump right after opening is never skipped";
    EXPECT_FALSE(form->isModal()) << "the main window stays usable";
}

TEST(QuestionWindow, ClosedWithTheCloseBoxGivesTwo) {
    // The timer is set before the question opens and fires once its event loop runs, when the
    // question is the active modal window.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    const QString buttons[3] = {"Don't touch", "Overwrite", "Copy to source"};
    EXPECT_EQ(askThreeButtonQuestion(nullptr, "file on Destination is newer than on Source",
                                     "file \"a.txt\". What do you wish?", buttons),
              2);
}

TEST(QuestionWindow, TheFirstButtonIsTheDefaultAndHasTheFocusAndEscapeGivesTwo) {
    const QString texts[3] = {"Don't touch", "Delete", "Copy to source"};
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<QuestionForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->button(0)->isDefault());
        // Focus is checked apart from the default, since Enter on a focused button would press
        // that one instead.
        EXPECT_EQ(form->focusWidget(), form->button(0));
        QTest::keyClick(form, Qt::Key_Return);
    });
    EXPECT_EQ(askThreeButtonQuestion(nullptr, "t", "q", texts), 3) << "Enter: the first button";
    // Each question needs a timer of its own, as a single shot is used up by the first.
    QTimer::singleShot(0,
                       [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    EXPECT_EQ(askThreeButtonQuestion(nullptr, "t", "q", texts), 2) << "Escape: closed";
}

TEST(QuestionWindow, ButtonsGiveThreeFourFive) {
    for (int i = 0; i < 3; ++i) {
        QTimer::singleShot(0, [i] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            // The children come in the order they were created, which has to match the order of
            // the texts for index i to give 3 + i.
            auto buttons = w->findChildren<QPushButton*>();
            ASSERT_EQ(buttons.size(), 3);
            buttons[i]->click();
        });
        const QString texts[3] = {"Don't touch", "Delete", "Copy to source"};
        EXPECT_EQ(askThreeButtonQuestion(nullptr, "t", "q", texts), 3 + i);
    }
}

TEST(Legend, ShowsSevenColouredLettersWithTheirTexts) {
    const struct {
        const char* letter;
        Rgb colour;
        const char* text;
    } rows[] = {{"N", {255, 255, 0}, "- new file"},
                {"U", {0, 0, 255}, "- updated file"},
                {"O", {0, 0, 255}, "- to overwrite newer file on destination"},
                {"C", {0, 128, 0}, "- to copy new or newer file to source"},
                {"D", {0, 0, 0}, "- to delete file"},
                {"!", {192, 0, 192}, "- conflict: changed on both sides, both left alone"},
                {"X", {255, 0, 0}, "- don't touch this file"}};
    testkit::ModalScript script;
    // The step waits for a window with this title and then runs the checks. Capturing rows by
    // reference works because showLegend returns before rows goes out of scope.
    script.then(
        "the legend", [](QWidget* w) { return w->windowTitle() == "Legend"; },
        [&rows](QWidget* w) {
            // The designed 300 x 300 at least.
            EXPECT_GE(w->width(), 300);
            EXPECT_GE(w->height(), 300);
            for (int i = 0; i < 7; ++i) {
                SCOPED_TRACE(rows[i].letter);
                // The labels are named from 1, so row 0 is letter1 and text1.
                auto* letter = w->findChild<QLabel*>(QString("letter%1").arg(i + 1));
                auto* text = w->findChild<QLabel*>(QString("text%1").arg(i + 1));
                ASSERT_TRUE(letter && text);
                EXPECT_EQ(letter->text(), rows[i].letter);
                EXPECT_TRUE(letter->font().bold());
                EXPECT_EQ(text->text(), rows[i].text);
                // Each letter on its text's line, left of it; the lines in order.
                EXPECT_EQ(letter->y(), text->y());
                EXPECT_LT(letter->geometry().right(), text->x());
                if (i > 0) {
                    // With names from 1, the number i belongs to the line above: for i = 2 this
                    // compares text3 with text2.
                    EXPECT_GT(text->y(), w->findChild<QLabel*>(QString("text%1").arg(i))->y());
                }
                const QImage image = letter->grab().toImage();
                const QColor colour =
                    shownColour(rows[i].colour, w->palette().color(QPalette::Window), w->palette());
                // A single pixel in the exact shown colour settles it, and both loops stop there.
                bool found = false;
                for (int y = 0; y < image.height() && !found; ++y)
                    for (int x = 0; x < image.width() && !found; ++x)
                        found = image.pixelColor(x, y) == colour;
                EXPECT_TRUE(found) << "the letter's colour";
            }
            // The legend can be closed with its close box.
            EXPECT_TRUE(w->close());
        });
    showLegend(nullptr);
    EXPECT_TRUE(script.done());
}

// The optional second argument ends up in a label of its own, with the text unchanged.
TEST(Legend, ANoteAboutKeptVersionsComesBelowTheLetters) {
    testkit::ModalScript script;
    script.then(
        "the legend", [](QWidget* w) { return w->windowTitle() == "Legend"; },
        [](QWidget* w) {
            // Looked up by name and asserted before use, as the pointer is null when no such label
            // exists.
            auto* note = w->findChild<QLabel*>("versionsNote");
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->text(), "Versions: 2 kept");
            EXPECT_GT(note->y(), w->findChild<QLabel*>("text6")->y());
            EXPECT_TRUE(w->close());
        });
    showLegend(nullptr, "Versions: 2 kept");
    EXPECT_TRUE(script.done());
}

}  // namespace
}  // namespace dorvan::qt
