#pragma once
// The scripted window port of the tests: every question and dialog takes the next reply of
// a queue that the test fills, and every window, text and answer is recorded. A question
// whose reply is missing or of another kind is a failure; so is a reply left unused.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ports/main_view.h"
#include "ports/window_port.h"

namespace dorvan {

class ScriptedPort : public WindowPort, public HeldView {
  public:
    // Out of line, where DifferencesTable is complete.
    ScriptedPort();
    ~ScriptedPort() override;

    // Replies, consumed in the order the program asks.
    void answerConfirm(Answer answer);
    void answerQuestion(int result);
    void answerOpenFile(std::optional<std::string> path);
    void answerSaveFile(std::optional<std::string> path);
    void answerChooseDirectory(std::optional<std::string> path);
    void answerInput(std::optional<std::string> text);  // nothing: Cancel
    void answerEnterPath(std::optional<std::string> text);
    void answerEditLines(std::optional<std::string> text);  // nothing: Cancel
    void answerDifferences(std::function<int(DifferencesTable&)> review);
    void answerArchiver(std::function<int(ArchiverDialog&)> fill);
    void answerOptions(std::function<int(OptionsDialog&)> fill);
    // The user asks the running command to stop once condition holds (asked each time the
    // work asks whether to stop); from then on it stays asked, until the next stopWhen.
    void stopWhen(std::function<bool()> condition) {
        m_stopWhen = std::move(condition);
        m_stopped = false;
    }

    // What happened, one line per event: "message: <text>", "confirm: <text>",
    // "question: <caption> | <text>", "progress: <caption> | <first text>",
    // "progress text: <text>", "progress closed", "differences: <caption>", "open file: <title>",
    // "save file: <title>", "choose directory: <start>", "input: <caption> | <value>",
    // "enter path: <caption> | <prompt>", "edit lines: <caption> | <text>", "archiver", "options",
    // "about", "title: <title>", "show main window".
    const std::vector<std::string>& events() const { return m_events; }
    // Every three-button question asked, with its caption, text and buttons.
    const std::vector<Question>& questions() const { return m_questions; }
    std::vector<std::string> messages() const;  // the texts of showMessage, in order
    void clearEvents() { m_events.clear(); }
    // Problems found: unexpected questions and dialogs. unusedReplies() counts the rest.
    const std::vector<std::string>& failures() const { return m_failures; }
    size_t unusedReplies() const { return m_replies.size(); }
    // The text of the progress window now open, or empty.
    const std::string& progressText() const { return m_progressText; }
    int processMessagesCalls() const { return m_pumps; }
    // The last copy of a differences table shown, for assertions after the window closed.
    const DifferencesTable* lastDifferences() const { return m_lastTable.get(); }
    // The buttons of each confirmation box asked, in order.
    const std::vector<Buttons>& confirmButtons() const { return m_confirmButtons; }

    void showMessage(const std::string& text) override;
    Answer confirm(const std::string& text, Buttons buttons) override;
    int askQuestion(const Question& question) override;
    std::unique_ptr<ProgressWindow> openProgress(const std::string& caption,
                                                 const std::string& firstText) override;
    void processMessages() override { ++m_pumps; }
    bool stopRequested() override {
        if (!m_stopped && m_stopWhen) m_stopped = m_stopWhen();
        return m_stopped;
    }
    void showMainWindow() override;
    void setTitle(const std::string& title) override;
    std::optional<std::string> openFileDialog(const FileDialogSetup& dialog) override;
    std::optional<std::string> saveFileDialog(const FileDialogSetup& dialog) override;
    std::optional<std::string> chooseDirectory(const std::string& start) override;
    std::string inputBox(const std::string& caption, const std::string& prompt,
                         const std::string& value, int maxLength) override;
    std::optional<std::string> enterPath(const std::string& caption,
                                         const std::string& prompt) override;
    std::optional<std::string> editLines(const std::string& caption, const std::string& prompt,
                                         const std::string& text) override;
    int showDifferences(DifferencesTable& table, const std::string& caption) override;
    int showArchiverDialog(ArchiverDialog& dialog) override;
    int showOptions(OptionsDialog& dialog) override;
    void showAbout() override;

    // The specs the file dialogs were opened with, in order.
    const std::vector<FileDialogSetup>& fileDialogs() const { return m_fileDialogs; }

  private:
    enum class Kind {
        Confirm,
        Question,
        OpenFile,
        SaveFile,
        ChooseDirectory,
        Input,
        EnterPath,
        EditLines,
        Differences,
        Archiver,
        Options
    };
    struct Reply {
        explicit Reply(Kind k) : kind(k) {}
        Kind kind;
        Answer answer = Answer::None;
        int result = 0;
        std::optional<std::string> text;
        std::function<int(DifferencesTable&)> review;
        std::function<int(ArchiverDialog&)> archiver;
        std::function<int(OptionsDialog&)> options;
    };
    class Progress;

    std::optional<Reply> take(Kind kind, const std::string& what);

    std::deque<Reply> m_replies;
    std::vector<std::string> m_events;
    std::vector<Question> m_questions;
    std::vector<std::string> m_failures;
    std::vector<FileDialogSetup> m_fileDialogs;
    std::vector<Buttons> m_confirmButtons;
    std::string m_progressText;
    std::unique_ptr<DifferencesTable> m_lastTable;
    int m_pumps = 0;
    std::function<bool()> m_stopWhen;
    bool m_stopped = false;
};

}  // namespace dorvan
