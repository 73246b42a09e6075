#pragma once
// The console form of the window port, for a batch run without a display: messages go to
// the error stream; questions are asked on the controlling terminal when standard input is
// a terminal (never into a redirected error stream) and otherwise count as closed, their
// text still written to the error stream; on a terminal, progress is one status line
// rewritten in place; dialogs are cancelled, but for the differences window when
// interactive. The main view is held as plain values.

#include <iosfwd>
#include <memory>
#include <string>

#include "ports/console_lines.h"
#include "ports/main_view.h"
#include "ports/window_port.h"

namespace dorvan {

class ConsolePort : public WindowPort, public HeldView {
  public:
    // Standard error for messages, with a status line when it is a terminal; questions on
    // the controlling terminal when standard input is a terminal and that one opens.
    ConsolePort();
    // Questions are read from in and asked on err when interactive; statusLine says whether
    // err is a terminal that shows the progress line.
    ConsolePort(std::istream& in, std::ostream& err, bool interactive, bool statusLine);
    // The same with the questions asked on ask, apart from the messages on err.
    ConsolePort(std::istream& in, std::ostream& ask, std::ostream& err, bool interactive,
                bool statusLine);

    void showMessage(const std::string& text) override;
    // Not interactive, or at the end of input: Cancel.
    Answer confirm(const std::string& text, Buttons buttons) override;
    // Not interactive, or at the end of input: 2, as a closed question window.
    int askQuestion(const Question& question) override;
    std::unique_ptr<ProgressWindow> openProgress(const std::string& caption,
                                                 const std::string& firstText) override;
    // Interactive: the plan's rows are listed and OK asked for (1); otherwise 2.
    int showDifferences(DifferencesTable& table, const std::string& caption) override;
    // A stop signal came (platform/stop_signals.h): the run ends between two files.
    bool stopRequested() override;

    ~ConsolePort() override;

    // The lines written to the error stream, for others that report there.
    ConsoleLines& lines() { return m_lines; }

    struct Terminal;

  private:
    // The first line typed, trimmed; nothing at the end of input.
    std::optional<std::string> readAnswer();
    // The question's text where the person answering reads it; without one, on the error
    // stream, so that what the run met is still told.
    void askText(const std::string& text);
    void askPrompt(const std::string& text);

    // The controlling terminal, when the questions go there.
    std::unique_ptr<Terminal> m_terminal;
    std::istream& m_in;
    std::ostream& m_ask;
    ConsoleLines m_lines;
    bool m_interactive;
    bool m_askOnErr;
};

}  // namespace dorvan
