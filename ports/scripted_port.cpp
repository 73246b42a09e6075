/*
 * Plays the user's part for a program under test. The answer methods queue replies of a given
 * kind; each dialog method records an event, then asks take for the front reply and turns it into
 * its return value. When no reply fits, take notes a failure and the dialog falls back to a fixed
 * result, so the program runs on and the test reads the failures afterwards. Replies must be
 * queued in the order the program will ask for them.
 */
#include "ports/scripted_port.h"

#include "ports/archiver_dialog.h"
#include "ports/differences_table.h"
#include "ports/options_dialog.h"

namespace dorvan {

// A progress window that exists only as events and text in its port. It holds a reference, so the
// port must outlive it: the destructor still writes there.
class ScriptedPort::Progress : public ProgressWindow {
  public:
    explicit Progress(ScriptedPort& port) : m_port(port) {}
    ~Progress() override {
        m_port.m_events.push_back("progress closed");
        m_port.m_progressText.clear();
    }
    void setText(const std::string& text) override {
        m_port.m_progressText = text;
        m_port.m_events.push_back("progress text: " + text);
    }

  private:
    ScriptedPort& m_port;
};

namespace {
// Indexed by the value of Kind, so the names must keep the order of that enum, and a new kind
// needs its name here at the same place.
const char* kindName(int kind) {
    static const char* names[] = {"confirm",          "question", "open file",  "save file",
                                  "choose directory", "input",    "enter path", "edit lines",
                                  "differences",      "archiver", "options"};
    return names[kind];
}
}  // namespace

ScriptedPort::ScriptedPort() = default;
ScriptedPort::~ScriptedPort() = default;

// Gives the front reply if it is of the wanted kind. On a mismatch the reply stays queued: with an
// open file reply in front, a confirm is noted as a failure and gets nothing, and a later
// openFileDialog can still take that reply. Until then it blocks the replies behind it and counts
// in unusedReplies.
std::optional<ScriptedPort::Reply> ScriptedPort::take(Kind kind, const std::string& what) {
    if (m_replies.empty()) {
        m_failures.push_back(std::string("unexpected ") + kindName(static_cast<int>(kind)) + ": " +
                             what);
        return std::nullopt;
    }
    if (m_replies.front().kind != kind) {
        m_failures.push_back(std::string("expected a reply for ") +
                             kindName(static_cast<int>(m_replies.front().kind)) + " but got " +
                             kindName(static_cast<int>(kind)) + ": " + what);
        return std::nullopt;
    }
    // Moved out before the pop, which destroys the queued element. The caller then owns the reply,
    // so a callback in it may queue further replies while it runs.
    Reply reply = std::move(m_replies.front());
    m_replies.pop_front();
    return reply;
}

// This and the methods below fill only the field that their kind's dialog reads; the others keep
// their defaults.
void ScriptedPort::answerConfirm(Answer answer) {
    Reply r(Kind::Confirm);
    r.answer = answer;
    m_replies.push_back(std::move(r));
}
void ScriptedPort::answerQuestion(int result) {
    Reply r(Kind::Question);
    r.result = result;
    m_replies.push_back(std::move(r));
}
// An empty path is a scripted cancel. The dialog returns the same as for a missing reply, but no
// failure is noted.
void ScriptedPort::answerOpenFile(std::optional<std::string> path) {
    Reply r(Kind::OpenFile);
    r.text = std::move(path);
    m_replies.push_back(std::move(r));
}
void ScriptedPort::answerSaveFile(std::optional<std::string> path) {
    Reply r(Kind::SaveFile);
    r.text = std::move(path);
    m_replies.push_back(std::move(r));
}
void ScriptedPort::answerChooseDirectory(std::optional<std::string> path) {
    Reply r(Kind::ChooseDirectory);
    r.text = std::move(path);
    m_replies.push_back(std::move(r));
}
void ScriptedPort::answerInput(std::optional<std::string> text) {
    Reply r(Kind::Input);
    r.text = std::move(text);
    m_replies.push_back(std::move(r));
}
void ScriptedPort::answerEnterPath(std::optional<std::string> text) {
    Reply r(Kind::EnterPath);
    r.text = std::move(text);
    m_replies.push_back(std::move(r));
}
void ScriptedPort::answerEditLines(std::optional<std::string> text) {
    Reply r(Kind::EditLines);
    r.text = std::move(text);
    m_replies.push_back(std::move(r));
}
// The function is kept until the window is shown, then runs on the program's own table; its return
// value becomes the window's result.
void ScriptedPort::answerDifferences(std::function<int(DifferencesTable&)> review) {
    Reply r(Kind::Differences);
    r.review = std::move(review);
    m_replies.push_back(std::move(r));
}
void ScriptedPort::answerArchiver(std::function<int(ArchiverDialog&)> fill) {
    Reply r(Kind::Archiver);
    r.archiver = std::move(fill);
    m_replies.push_back(std::move(r));
}
void ScriptedPort::answerOptions(std::function<int(OptionsDialog&)> fill) {
    Reply r(Kind::Options);
    r.options = std::move(fill);
    m_replies.push_back(std::move(r));
}

// Picks the messages out of the event log, so clearEvents empties this list too. "message: Done"
// gives "Done".
std::vector<std::string> ScriptedPort::messages() const {
    std::vector<std::string> out;
    const std::string prefix = "message: ";
    for (const auto& e : m_events)
        if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e.substr(prefix.size()));
    return out;
}

void ScriptedPort::showMessage(const std::string& text) {
    m_events.push_back("message: " + text);
}

// The text and buttons are recorded before a reply is sought, so a question nobody scripted still
// appears in the log. It then counts as cancelled.
Answer ScriptedPort::confirm(const std::string& text, Buttons buttons) {
    m_events.push_back("confirm: " + text);
    m_confirmButtons.push_back(buttons);
    auto reply = take(Kind::Confirm, text);
    return reply ? reply->answer : Answer::Cancel;
}

int ScriptedPort::askQuestion(const Question& question) {
    m_events.push_back("question: " + question.caption + " | " + question.text);
    m_questions.push_back(question);
    auto reply = take(Kind::Question, question.text);
    return reply ? reply->result : 2;
}

// The caller owns the window; destroying it logs the close and clears the progress text.
std::unique_ptr<ProgressWindow> ScriptedPort::openProgress(const std::string& caption,
                                                           const std::string& firstText) {
    m_events.push_back("progress: " + caption + " | " + firstText);
    m_progressText = firstText;
    return std::make_unique<Progress>(*this);
}

void ScriptedPort::setTitle(const std::string& title) {
    // The qualified call keeps title() up to date; an unqualified one would call this override
    // again without end.
    HeldView::setTitle(title);
    m_events.push_back("title: " + title);
}

void ScriptedPort::showMainWindow() {
    // Repeated calls in a row leave one event; a call after some other event is logged again.
    if (m_events.empty() || m_events.back() != "show main window")
        m_events.push_back("show main window");
}

std::optional<std::string> ScriptedPort::openFileDialog(const FileDialogSetup& dialog) {
    m_fileDialogs.push_back(dialog);
    m_events.push_back("open file: " + dialog.title);
    auto reply = take(Kind::OpenFile, dialog.title);
    // Nothing is returned both for a scripted cancel and for a missing reply; only failures()
    // tells them apart.
    return reply ? reply->text : std::nullopt;
}

std::optional<std::string> ScriptedPort::saveFileDialog(const FileDialogSetup& dialog) {
    m_fileDialogs.push_back(dialog);
    m_events.push_back("save file: " + dialog.title);
    auto reply = take(Kind::SaveFile, dialog.title);
    return reply ? reply->text : std::nullopt;
}

std::optional<std::string> ScriptedPort::chooseDirectory(const std::string& start) {
    m_events.push_back("choose directory: " + start);
    auto reply = take(Kind::ChooseDirectory, start);
    return reply ? reply->text : std::nullopt;
}

std::string ScriptedPort::inputBox(const std::string& caption, const std::string& prompt,
                                   const std::string& value, int) {
    m_events.push_back("input: " + caption + " | " + value);
    auto reply = take(Kind::Input, prompt);
    // A cancel or a missing reply gives the value back unchanged, while a scripted empty string is
    // returned as the new text.
    return reply && reply->text ? *reply->text : value;
}

std::optional<std::string> ScriptedPort::enterPath(const std::string& caption,
                                                   const std::string& prompt) {
    m_events.push_back("enter path: " + caption + " | " + prompt);
    auto reply = take(Kind::EnterPath, prompt);
    return reply ? reply->text : std::nullopt;
}

std::optional<std::string> ScriptedPort::editLines(const std::string& caption,
                                                   const std::string& prompt,
                                                   const std::string& text) {
    m_events.push_back("edit lines: " + caption + " | " + text);
    auto reply = take(Kind::EditLines, prompt);
    return reply ? reply->text : std::nullopt;
}

int ScriptedPort::showDifferences(DifferencesTable& table, const std::string& caption) {
    m_events.push_back("differences: " + caption);
    auto reply = take(Kind::Differences, caption);
    // The review function changes the caller's table in place, as a user's marks and sorting
    // would. A missing reply or an empty function counts as Cancel.
    const int result = reply && reply->review ? reply->review(table) : 2;
    // Copied after the review, so lastDifferences() shows the table as the user left it and stays
    // valid once the caller's table is gone.
    m_lastTable = std::make_unique<DifferencesTable>(table);
    return result;
}

int ScriptedPort::showArchiverDialog(ArchiverDialog& dialog) {
    m_events.push_back("archiver");
    auto reply = take(Kind::Archiver, "archiver");
    // The function fills the caller's dialog directly, so its edits remain there whatever result
    // it returns.
    return reply && reply->archiver ? reply->archiver(dialog) : 2;
}

int ScriptedPort::showOptions(OptionsDialog& dialog) {
    m_events.push_back("options");
    auto reply = take(Kind::Options, "options");
    return reply && reply->options ? reply->options(dialog) : 2;
}

// Needs no reply: the call is logged and the queue is left alone.
void ScriptedPort::showAbout() {
    m_events.push_back("about");
}

}  // namespace dorvan
