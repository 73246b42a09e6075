/*
 * A timer keeps looking for the active modal window and hands it to the front step, so code
 * blocked in a dialog's exec is answered from the event loop that exec itself runs. Polling checks
 * the window and takes the step off the queue, and a zero-delay timer then runs the action while
 * polling goes on. Thus an action whose click opens a further dialog can wait for later steps to
 * answer it. m_lastActed and m_acting keep a window that was just handled, or is still being
 * handled, from using up another step.
 */
#include "modal_script.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "ui/qt/directory_chooser.h"

namespace dorvan::testkit {

namespace {

// With this interval the 6000 idle polls below come to about 60 seconds.
constexpr int kPollMs = 10;
// Polls without a step taken before the script gives up: far beyond any run of the tests,
// only there so that a broken run ends.
constexpr int kGiveUpPolls = 6000;

// Both sides of a comparison go through this, so "&Yes" and "Yes" meet as "Yes".
QString withoutMnemonic(QString text) {
    return text.remove('&');
}

void closeWindow(QWidget* w) {
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->done(0);
    else
        w->close();
}

// The last click may not return at once: a question raised on accepting runs its own event loop
// inside it, and a later step has to answer that.
void typeAndAccept(QFileDialog& dialog, const QString& path) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    if (!edit) {
        ADD_FAILURE() << "the file dialog has no file name field";
        dialog.reject();
        return;
    }
    edit->setText(path);
    // The dialog checks its button once the text has changed.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The label is read from the dialog, so a renamed accept button is still found.
    ModalScript::click(&dialog, dialog.labelText(QFileDialog::Accept));
}

}  // namespace

std::string describe(QWidget* w) {
    if (!w) return "no window";
    std::string text =
        std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(w)) text += ": " + box->text().toStdString();
    return text;
}

void doubleClickAt(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

ModalScript::ModalScript() {
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
    m_timer.start();
}

ModalScript::~ModalScript() {
    // A step leaves the queue once its window has matched, or when giveUp clears the queue after
    // its own report.
    for (const Step& step : m_steps) ADD_FAILURE() << "no modal window came for: " << step.what;
}

ModalScript& ModalScript::then(std::string what, Match match, Act act) {
    m_steps.push_back(Step{std::move(what), std::move(match), std::move(act)});
    return *this;
}

ModalScript& ModalScript::message(const QString& textPart, const QString& buttonText) {
    return then(
        "a message with \"" + textPart.toStdString() + "\", answered " + buttonText.toStdString(),
        [textPart](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            return box && box->text().contains(textPart);
        },
        [buttonText](QWidget* w) { click(w, buttonText); });
}

ModalScript& ModalScript::chooseDirectory(const QString& path) {
    return window<qt::DirectoryChooser>(
        "the directory chooser, given " + path.toStdString(),
        [path](qt::DirectoryChooser& d) { typeAndAccept(d, path); });
}

ModalScript& ModalScript::chooseFile(const QString& path) {
    return then(
        "a file dialog, given " + path.toStdString(),
        [](QWidget* w) {
            // The directory chooser is a QFileDialog too and has a step of its own, so it is
            // excluded here.
            return qobject_cast<QFileDialog*>(w) && !qobject_cast<qt::DirectoryChooser*>(w);
        },
        [path](QWidget* w) { typeAndAccept(*qobject_cast<QFileDialog*>(w), path); });
}

// Hidden buttons are passed over, so the window must be on screen; null means that no visible
// button has the text.
QAbstractButton* ModalScript::button(QWidget* window, const QString& text) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (withoutMnemonic(b->text()) == withoutMnemonic(text) && b->isVisible()) return b;
    return nullptr;
}

void ModalScript::click(QWidget* window, const QString& text) {
    QAbstractButton* b = button(window, text);
    if (!b) {
        ADD_FAILURE() << "no button \"" << text.toStdString() << "\" in " << describe(window);
        // Without this the code under test would stay blocked in the window.
        closeWindow(window);
        return;
    }
    EXPECT_TRUE(b->isEnabled()) << "button \"" << text.toStdString() << "\" of "
                                << describe(window);
    QTest::mouseClick(b, Qt::LeftButton);
}

void ModalScript::waitUntilDone() {
    while (!done() && m_idlePolls <= kGiveUpPolls) QTest::qWait(kPollMs);
}

void ModalScript::poll() {
    if (m_steps.empty()) return;
    QWidget* top = QApplication::activeModalWidget();
    // A window whose action still runs is waiting for the windows that action opened.
    const bool acting = std::any_of(m_acting.begin(), m_acting.end(),
                                    [top](const QPointer<QWidget>& w) { return w == top; });
    // There is nothing new to handle: no modal window, the one handled last, or one whose action
    // still runs.
    if (!top || top == m_lastActed || acting) {
        if (++m_idlePolls > kGiveUpPolls) giveUp("still waiting for: " + m_steps.front().what);
        return;
    }
    m_idlePolls = 0;
    // Set before matching, so that an unexpected window that is slow to close is reported once.
    m_lastActed = top;
    if (!m_steps.front().match(top)) {
        ADD_FAILURE() << "unexpected " << describe(top) << " while waiting for "
                      << m_steps.front().what;
        closeWindow(top);
        return;
    }
    Act act = std::move(m_steps.front().act);
    m_steps.pop_front();
    // Counted before the action is queued, so done() stays false between taking the last step and
    // finishing it.
    ++m_running;
    // The action may open modal windows of its own, so it runs outside this poll.
    QPointer<QWidget> target = top;
    QTimer::singleShot(0, this, [this, target, act] {
        m_acting.push_back(target);
        if (target) act(target);
        m_acting.erase(std::find(m_acting.begin(), m_acting.end(), target));
        --m_running;
    });
}

void ModalScript::giveUp(const std::string& why) {
    ADD_FAILURE() << "the modal script gave up, " << why;
    m_steps.clear();
    // Closing one window can uncover another beneath it; the bound ends the loop when a window
    // refuses to close.
    for (int i = 0; i < 20; ++i) {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) break;
        closeWindow(w);
    }
}

}  // namespace dorvan::testkit
