#pragma once
// ModalScript answers, in order, the modal windows that the code under test opens: each
// step names the window it expects and what to do with it. A modal window that no step
// expects fails the test and is closed, and so is every window once the script has waited
// far too long for its next step, so that a broken run ends instead of hanging.

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace dorvan::testkit {

class ModalScript : public QObject {
  public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    ModalScript();
    ~ModalScript() override;  // fails for steps that were never taken

    // A step: the first modal window that matches gets act, run from the event loop.
    ModalScript& then(std::string what, Match match, Act act);
    // A message or confirmation box whose text contains textPart: press the button.
    ModalScript& message(const QString& textPart, const QString& button);
    // The directory chooser: type path and press OK.
    ModalScript& chooseDirectory(const QString& path);
    // A file dialog: type path and press its accept button.
    ModalScript& chooseFile(const QString& path);
    // A window of class W.
    template <class W>
    ModalScript& window(std::string what, std::function<void(W&)> act) {
        return then(
            std::move(what), [](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
            [act](QWidget* w) { act(*qobject_cast<W*>(w)); });
    }

    bool done() const { return m_steps.empty() && m_running == 0; }
    // Lets events run until every step was taken.
    void waitUntilDone();

    // The button of a message box or dialog with this text (mnemonics ignored).
    static QAbstractButton* button(QWidget* window, const QString& text);
    // Clicks it, failing the test when there is none.
    static void click(QWidget* window, const QString& text);

  private:
    struct Step {
        std::string what;
        Match match;
        Act act;
    };
    void poll();
    void giveUp(const std::string& why);

    std::deque<Step> m_steps;
    QTimer m_timer;
    QPointer<QWidget> m_lastActed;
    std::vector<QPointer<QWidget>> m_acting;
    int m_running = 0;
    int m_idlePolls = 0;
};

// A one-line description of a window for failure messages.
std::string describe(QWidget* window);

// A double click at a point of the widget as the window system delivers it: a click, then
// the double-click event in place of the second press, and its release.
void doubleClickAt(QWidget* widget, QPoint at);

}  // namespace dorvan::testkit
