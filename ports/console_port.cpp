/*
 * Carries messages, questions and progress over text streams in place of windows. Messages and the
 * status line go through one ConsoleLines object, which progress windows share by reference, so
 * ordinary lines and the redrawn line do not mix. A question is first written by askText(), then
 * askPrompt() and readAnswer() repeat until the reply is understood or input ends. The
 * constructors settle where questions go: m_interactive says whether replies are read, m_askOnErr
 * whether the questions share the error stream with the messages.
 */
#include "ports/console_port.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <istream>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/stop_signals.h"
#include "platform/terminal.h"
#include "ports/differences_table.h"
#include "ports/progress_line.h"

namespace dorvan {

namespace {

// A message box breaks its lines at CR; the console at LF.
std::string consoleText(const std::string& text) {
    // A CR directly before an LF is dropped and a lone CR becomes an LF, so "a\r\nb\rc" comes out
    // as three lines with no blank one between.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n')
            out += '\n';
    }
    return out;
}

// Changes ASCII letters only, whatever the locale; bytes of UTF-8 characters pass through
// untouched.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

struct Choice {
    const char* word;
    Answer answer;
};

// Within one set the first letters must differ, since confirm() accepts the letter alone; "skip"
// stands for NoToAll because "n" already means No. The words must be lower case, both for that
// comparison and for promptOf().
std::vector<Choice> choicesOf(Buttons buttons) {
    switch (buttons) {
        case Buttons::YesNo:
            return {{"yes", Answer::Yes}, {"no", Answer::No}};
        case Buttons::AbortRetryIgnore:
            return {{"abort", Answer::Abort}, {"retry", Answer::Retry}, {"ignore", Answer::Ignore}};
        case Buttons::YesNoCancelAll:
            return {{"yes", Answer::Yes},
                    {"no", Answer::No},
                    {"cancel", Answer::Cancel},
                    {"all", Answer::All}};
        case Buttons::YesNoCancelToAll:
            return {{"yes", Answer::Yes},
                    {"no", Answer::No},
                    {"cancel", Answer::Cancel},
                    {"all", Answer::All},
                    {"skip", Answer::NoToAll}};
        case Buttons::YesNoCancel:
            break;
    }
    return {{"yes", Answer::Yes}, {"no", Answer::No}, {"cancel", Answer::Cancel}};
}

// "[Y]es / [N]o / [C]ancel"
std::string promptOf(const std::vector<Choice>& choices) {
    std::string out;
    for (const auto& c : choices) {
        if (!out.empty()) out += " / ";
        std::string word = c.word;
        out += "[" + std::string(1, static_cast<char>(word[0] - 'a' + 'A')) + "]" + word.substr(1);
    }
    return out;
}

// A progress window as the status line: its caption and text, and for a copy the files and
// bytes done, the rate and the time left. Redrawn at most ten times a second; the last state
// is drawn before the line goes.
class ConsoleProgress : public ProgressWindow {
  public:
    // The caption is drawn at once, without waiting for a first text or count.
    ConsoleProgress(ConsoleLines& lines, std::string caption)
        : m_lines(lines), m_caption(std::move(caption)), m_start(Clock::now()) {
        draw(true);
    }
    ~ConsoleProgress() override { m_lines.clearStatus(); }

    void setText(const std::string& text) override {
        m_text = text;
        draw(false);
    }
    // Only stores the file counts; they reach the screen with the next draw. Call it before
    // setBytes(), which compares them to decide whether to draw at once.
    void setProgress(int64_t done, int64_t total) override {
        m_transfer.filesDone = done;
        m_transfer.filesTotal = total;
    }
    void setBytes(int64_t done, int64_t total) override {
        m_transfer.bytesDone = done;
        m_transfer.bytesTotal = total;
        // The first count shows at once, and so does the last.
        const bool first = !m_counting;
        m_counting = true;
        draw(first || m_transfer.filesDone == m_transfer.filesTotal);
    }

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kRedrawEvery{100};

    void draw(bool now) {
        if (!m_lines.hasStatusLine()) return;
        const Clock::time_point at = Clock::now();
        // A state skipped here is kept in the members but no timer draws it later; it shows only
        // if another call gets past this test.
        if (!now && at - m_drawn < kRedrawEvery) return;
        m_drawn = at;
        // From the first setBytes() on, the counts replace the text: setText() still stores its
        // text and may redraw, but the text no longer shows.
        if (m_counting) {
            m_transfer.seconds = std::chrono::duration<double>(at - m_start).count();
            m_lines.status(m_caption + " " + progressLine(m_transfer));
        } else {
            m_lines.status(m_text.empty() ? m_caption : m_caption + " " + m_text);
        }
    }

    // Belongs to the port, so the progress window must be destroyed before the port is.
    ConsoleLines& m_lines;
    std::string m_caption;
    std::string m_text;
    TransferProgress m_transfer;
    bool m_counting = false;
    Clock::time_point m_start;
    Clock::time_point m_drawn;
};

}  // namespace

// The controlling terminal, read and written through two streams: one file stream cannot
// turn from writing to reading without a seek, which a terminal does not have.
struct ConsolePort::Terminal {
    std::ifstream in;
    std::ofstream out;
};

namespace {

// The controlling terminal for questions, when standard input is a terminal and it opens.
std::unique_ptr<ConsolePort::Terminal> openTerminal() {
    if (!platform::standardInputIsTerminal()) return nullptr;
    auto terminal = std::make_unique<ConsolePort::Terminal>();
    terminal->in.open(platform::controllingTerminalName());
    terminal->out.open(platform::controllingTerminalOutputName());
    // Both directions are needed for a question; if one fails, the unique_ptr closes whichever did
    // open and the port becomes non-interactive.
    if (!terminal->in.is_open() || !terminal->out.is_open()) return nullptr;
    return terminal;
}

}  // namespace

// m_terminal is declared before m_in and m_ask, so it is set when they bind to its streams. The
// std::cin fallback is never read, because without a terminal m_interactive is false and the
// questions return before readAnswer().
ConsolePort::ConsolePort()
    : m_terminal(openTerminal()),
      m_in(m_terminal ? static_cast<std::istream&>(m_terminal->in) : std::cin),
      m_ask(m_terminal ? static_cast<std::ostream&>(m_terminal->out) : std::cerr),
      m_lines(std::cerr, platform::standardErrorIsTerminal(), platform::standardErrorColumns()),
      m_interactive(m_terminal != nullptr),
      m_askOnErr(false) {}

// Here questions share the stream with messages, so they go through m_lines, which clears the
// status line first and keeps track of the last line written.
ConsolePort::ConsolePort(std::istream& in, std::ostream& err, bool interactive, bool statusLine)
    : m_in(in),
      m_ask(err),
      m_lines(err, statusLine),
      m_interactive(interactive),
      m_askOnErr(true) {}

ConsolePort::ConsolePort(std::istream& in, std::ostream& ask, std::ostream& err, bool interactive,
                         bool statusLine)
    : m_in(in),
      m_ask(ask),
      m_lines(err, statusLine),
      m_interactive(interactive),
      m_askOnErr(false) {}

// Defined here, where Terminal is a complete type, as the unique_ptr needs that to delete it.
ConsolePort::~ConsolePort() = default;

// An empty string means a blank line, which makes the callers ask again; no value means the end of
// input, which they treat as Cancel.
std::optional<std::string> ConsolePort::readAnswer() {
    std::string line;
    if (!std::getline(m_in, line)) return std::nullopt;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

void ConsolePort::askText(const std::string& text) {
    if (!m_interactive || m_askOnErr) {
        m_lines.line(text);
        return;
    }
    // The question goes to another stream that may show on the same screen, so the status line is
    // removed before it is written.
    m_lines.clearStatus();
    m_ask << text << std::endl;
}

// Called only once the port is known to be interactive. It ends without a line break, so the reply
// is typed on the same line.
void ConsolePort::askPrompt(const std::string& text) {
    if (m_askOnErr) {
        m_lines.prompt(text);
        return;
    }
    m_ask << text << std::flush;
}

void ConsolePort::showMessage(const std::string& text) {
    m_lines.line(consoleText(text));
}

// The text is written once and only the prompt repeats. "Y", "yes" and " YES " all give Yes, while
// "ye" or a blank line asks again.
Answer ConsolePort::confirm(const std::string& text, Buttons buttons) {
    askText(consoleText(text));
    if (!m_interactive) return Answer::Cancel;
    const std::vector<Choice> choices = choicesOf(buttons);
    for (;;) {
        askPrompt(promptOf(choices) + "? ");
        const std::optional<std::string> typed = readAnswer();
        if (!typed) return Answer::Cancel;
        const std::string answer = lower(*typed);
        for (const auto& c : choices)
            if (!answer.empty() && (answer == c.word || answer == std::string(1, c.word[0])))
                return c.answer;
    }
}

int ConsolePort::askQuestion(const Question& question) {
    askText(consoleText(question.caption) + '\n' + consoleText(question.text));
    if (!m_interactive) return static_cast<int>(Answer::Cancel);
    std::string buttons;
    // Numbers the three buttons from 1, one to a line; the last gets no line end because askText()
    // adds it.
    for (int i = 0; i < 3; ++i)
        buttons += "  " + std::to_string(i + 1) + "  " + question.buttons[i] + (i < 2 ? "\n" : "");
    askText(buttons);
    for (;;) {
        askPrompt("1, 2 or 3? ");
        const std::optional<std::string> typed = readAnswer();
        if (!typed) return static_cast<int>(Answer::Cancel);
        // Counts up from Abort: "1" gives Abort itself and "3" gives Abort plus 2, so the result
        // depends on the numeric order of the Answer values.
        if (*typed == "1" || *typed == "2" || *typed == "3")
            return static_cast<int>(Answer::Abort) + ((*typed)[0] - '1');
    }
}

// The first text is not used: the line opens with the caption alone until setText() or setBytes()
// is called.
std::unique_ptr<ProgressWindow> ConsolePort::openProgress(const std::string& caption,
                                                          const std::string&) {
    return std::make_unique<ConsoleProgress>(m_lines, consoleText(caption));
}

int ConsolePort::showDifferences(DifferencesTable& table, const std::string& caption) {
    // Returns before the rows are built, so a run that cannot ask does not list the plan either.
    if (!m_interactive) return 2;
    std::string rows = consoleText(caption);
    // Row 0 is left out, so a table with no further rows lists just the caption. The rows go out
    // as one text, before the question.
    for (int row = 1; row < table.rowCount(); ++row) {
        rows += "\n" + table.cell(row, DifferencesTable::kNumberCol) + '\t' +
                table.cell(row, DifferencesTable::kNameCol) + '\t' +
                table.cell(row, DifferencesTable::kSizeCol) + '\t' +
                table.cell(row, DifferencesTable::kTypeCol);
    }
    askText(rows);
    // Only an explicit yes gives 1; No and the end of input both give 2.
    return confirm("Go on with this plan?", Buttons::YesNo) == Answer::Yes ? 1 : 2;
}

bool ConsolePort::stopRequested() {
    return platform::stopSignal() != 0;
}

}  // namespace dorvan
