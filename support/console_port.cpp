/*
 * Carries messages and questions over a pair of text streams, with one output stream for
 * everything shown and one input stream for the answers. Each question is written out first, then
 * answered by a typed line if the port is interactive, or at once with a cancelling result if it
 * is not. Typed lines pass through one trimming reader, whose empty optional marks the end of
 * input and ends the asking loops, while an unrecognised line makes them prompt again.
 */
#include "support/console_port.h"

#include <iostream>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/terminal.h"
#include "support/differences_table.h"

namespace dorvan {

namespace {

// A message box breaks its lines at CR; the console at LF.
std::string consoleText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR directly before an LF is dropped because that LF is copied anyway; any other CR
        // becomes an LF. So "a\r\nb\rc" comes out as "a\nb\nc", without doubled line breaks.
        if (text[i] != '\r')
            out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n')
            out += '\n';
    }
    return out;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Words must be lower-case ASCII, not empty, and differ in their first letter within one set,
// since that letter alone picks an answer and the first match wins.
struct Choice {
    const char* word;
    Answer answer;
};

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

class ConsoleProgress : public ProgressWindow {
  public:
    void setText(const std::string&) override {}
};

}  // namespace

ConsolePort::ConsolePort()
    : ConsolePort(std::cin, std::cerr, platform::standardInputIsTerminal(),
                  platform::standardErrorIsTerminal()) {}

// Both streams are held by reference, so they must outlive the port.
ConsolePort::ConsolePort(std::istream& in, std::ostream& err, bool interactive, bool captions)
    : m_in(in), m_err(err), m_interactive(interactive), m_captions(captions) {}

std::optional<std::string> ConsolePort::readAnswer() {
    std::string line;
    // A last line without a line end still counts as an answer; nullopt comes only when nothing
    // more could be read.
    if (!std::getline(m_in, line)) return std::nullopt;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

void ConsolePort::showMessage(const std::string& text) {
    m_err << consoleText(text) << std::endl;
}

Answer ConsolePort::confirm(const std::string& text, Buttons buttons) {
    m_err << consoleText(text) << std::endl;
    // Checked after the text is written, so an unattended run still shows what was asked.
    if (!m_interactive) return Answer::Cancel;
    const std::vector<Choice> choices = choicesOf(buttons);
    for (;;) {
        m_err << promptOf(choices) << "? " << std::flush;
        const std::optional<std::string> typed = readAnswer();
        if (!typed) return Answer::Cancel;
        const std::string answer = lower(*typed);
        for (const auto& c : choices)
            if (!answer.empty() && (answer == c.word || answer == std::string(1, c.word[0])))
                return c.answer;
    }
}

int ConsolePort::askQuestion(const Question& question) {
    m_err << consoleText(question.caption) << '\n' << consoleText(question.text) << std::endl;
    if (!m_interactive) return static_cast<int>(Answer::Cancel);
    for (int i = 0; i < 3; ++i) m_err << "  " << i + 1 << "  " << question.buttons[i] << '\n';
    for (;;) {
        m_err << "1, 2 or 3? " << std::flush;
        const std::optional<std::string> typed = readAnswer();
        if (!typed) return static_cast<int>(Answer::Cancel);
        // The result counts up from Answer::Abort: "1" gives its value, "3" that value plus 2.
        // Reordering those enumerators changes what callers receive.
        if (*typed == "1" || *typed == "2" || *typed == "3")
            return static_cast<int>(Answer::Abort) + ((*typed)[0] - '1');
    }
}

std::unique_ptr<ProgressWindow> ConsolePort::openProgress(const std::string& caption,
                                                          const std::string&) {
    if (m_captions) m_err << consoleText(caption) << std::endl;
    // The caller gets a window object even when the caption is not shown.
    return std::make_unique<ConsoleProgress>();
}

int ConsolePort::showDifferences(DifferencesTable& table, const std::string& caption) {
    if (!m_interactive) return 2;
    m_err << consoleText(caption) << '\n';
    for (int row = 1; row < table.rowCount(); ++row) {
        m_err << table.cell(row, DifferencesTable::kNumberCol) << '\t'
              << table.cell(row, DifferencesTable::kNameCol) << '\t'
              << table.cell(row, DifferencesTable::kSizeCol) << '\t'
              << table.cell(row, DifferencesTable::kTypeCol) << '\n';
    }
    // Only an explicit yes gives 1; no and the end of input both give 2.
    return confirm("Go on with this plan?", Buttons::YesNo) == Answer::Yes ? 1 : 2;
}

}  // namespace dorvan
