#pragma once
// The console form of the window port, for a batch run without a display: messages go to
// the error stream; questions are asked on the terminal when a person can answer there and
// otherwise count as closed; progress windows stay quiet; dialogs are cancelled, but for the
// differences window when interactive. The main view is held as plain values.

#include <iosfwd>
#include <string>

#include "support/main_view.h"
#include "support/window_port.h"

namespace dorvan {

class ConsolePort : public WindowPort, public HeldView {
  public:
    // Standard input and standard error, interactive when standard input is a terminal,
    // progress captions shown when standard error is one.
    ConsolePort();
    // in is read for answers only when interactive; captions says whether a progress
    // window writes its caption to err.
    ConsolePort(std::istream& in, std::ostream& err, bool interactive, bool captions);

    void showMessage(const std::string& text) override;
    // Not interactive, or at the end of input: Cancel.
    Answer confirm(const std::string& text, Buttons buttons) override;
    // Not interactive, or at the end of input: 2, as a closed question window.
    int askQuestion(const Question& question) override;
    std::unique_ptr<ProgressWindow> openProgress(const std::string& caption,
                                                 const std::string& firstText) override;
    // Interactive: the plan's rows are listed and OK asked for (1); otherwise 2.
    int showDifferences(DifferencesTable& table, const std::string& caption) override;

  private:
    // The first line typed, trimmed; nothing at the end of input.
    std::optional<std::string> readAnswer();

    std::istream& m_in;
    std::ostream& m_err;
    bool m_interactive;
    bool m_captions;
};

}  // namespace dorvan
