#pragma once
// The console form of the window port, for a batch run without a display: messages go to
// the error stream; questions are asked on the terminal when a person can answer there and
// otherwise count as closed; progress windows stay quiet; dialogs give nothing. The main
// window's state (busy text, selections, the other-destination box) is kept as plain values.

#include <iosfwd>
#include <map>
#include <string>

#include "support/window_port.h"

namespace dorvan {

class ConsolePort : public WindowPort {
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
    void processMessages() override {}

    std::string busyText() const override { return m_busy; }
    void setBusyText(const std::string& text) override { m_busy = text; }
    void setTitle(const std::string& title) override { m_title = title; }
    const std::string& title() const { return m_title; }
    void showMainWindow() override {}
    void refreshLists() override {}
    void redrawRow(MainList, int) override {}
    int selectedRow(MainList list) const override;
    void setSelectedRow(MainList list, int row) override { m_selected[list] = row; }
    bool otherDestChecked() const override { return m_otherDest; }
    void setOtherDestChecked(bool checked) override { m_otherDest = checked; }

    // Dialogs have no console form: each is cancelled.
    std::optional<std::string> openFileDialog(const FileDialogSetup&) override { return {}; }
    std::optional<std::string> saveFileDialog(const FileDialogSetup&) override { return {}; }
    std::optional<std::string> chooseDirectory(const std::string&) override { return {}; }
    std::string inputBox(const std::string&, const std::string&, const std::string& value,
                         int) override {
        return value;
    }
    std::optional<std::string> enterPath(const std::string&, const std::string&) override {
        return {};
    }
    // Interactive: the plan's rows are listed and OK asked for (1); otherwise 2.
    int showDifferences(DifferencesTable& table, const std::string& caption) override;
    int showArchiverDialog(ArchiverDialog&) override { return 2; }
    int showOptions(OptionsDialog&) override { return 2; }
    void showAbout() override {}

  private:
    // The first line typed, trimmed; nothing at the end of input.
    std::optional<std::string> readAnswer();

    std::istream& m_in;
    std::ostream& m_err;
    bool m_interactive;
    bool m_captions;
    std::string m_busy = "Ready";
    std::string m_title;
    std::map<int, int> m_selected;
    bool m_otherDest = false;
};

}  // namespace dorvan
