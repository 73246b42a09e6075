#pragma once
// A window port for benchmarks: it shows nothing, answers every question as closed and
// keeps nothing per file, so that what a benchmark times is the engine's own work. It only
// counts the messages it was asked to show, so that a benchmark can tell that a run had
// errors (with ShowErrors on, every failure reaches showMessage).

#include <memory>
#include <optional>
#include <string>

#include "support/window_port.h"

namespace dorvan::bench {

class QuietProgress : public ProgressWindow {
  public:
    void setText(const std::string&) override {}
};

class QuietPort : public WindowPort {
  public:
    int messagesShown() const { return m_messages; }
    const std::string& lastMessage() const { return m_lastMessage; }

    void showMessage(const std::string& text) override {
        ++m_messages;
        m_lastMessage = text;
    }
    Answer confirm(const std::string&, Buttons) override { return Answer::Cancel; }
    int askQuestion(const Question&) override { return 2; }

    std::unique_ptr<ProgressWindow> openProgress(const std::string&, const std::string&) override {
        return std::make_unique<QuietProgress>();
    }
    void processMessages() override {}

    std::string busyText() const override { return m_busy; }
    void setBusyText(const std::string& text) override { m_busy = text; }
    void setTitle(const std::string&) override {}
    void showMainWindow() override {}
    void refreshLists() override {}
    void redrawRow(MainList, int) override {}
    int selectedRow(MainList) const override { return -1; }
    void setSelectedRow(MainList, int) override {}
    bool otherDestChecked() const override { return false; }
    void setOtherDestChecked(bool) override {}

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
    int showDifferences(DifferencesTable&, const std::string&) override { return 2; }
    int showArchiverDialog(ArchiverDialog&) override { return 2; }
    int showOptions(OptionsDialog&) override { return 2; }
    void showAbout() override {}

  private:
    std::string m_busy = "Ready";
    std::string m_lastMessage;
    int m_messages = 0;
};

}  // namespace dorvan::bench
