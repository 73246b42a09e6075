#pragma once
// The lines a console run writes to a stream (standard error): whole lines, and on a
// terminal one status line below them that is rewritten in place. A line written while the
// status line shows first clears it, so the two never mix.
//
// The same event often reaches the console twice, once as a message and once as its log
// line with the same text; a line equal to the one just written is therefore left out.

#include <iosfwd>
#include <string>
#include <string_view>

namespace dorvan {

// What every line begins with.
inline constexpr std::string_view kProgramPrefix = "dorvan: ";

class ConsoleLines {
  public:
    // statusLine: the stream is a terminal of the given width, where a status line can be
    // rewritten; otherwise status() writes nothing.
    ConsoleLines(std::ostream& out, bool statusLine, int columns = 80);
    ~ConsoleLines();
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    // Writes text and a line end (text may hold several lines, each then begins with
    // kProgramPrefix unless it has it; blank lines are left out), unless it repeats the
    // previous one.
    void line(const std::string& text);
    // Writes text without a line end, for a prompt that an answer follows.
    void prompt(const std::string& text);
    // Shows text as the status line, cut to the width so that it never wraps.
    void status(const std::string& text);
    // Removes the status line, if one shows.
    void clearStatus();

    bool hasStatusLine() const { return m_statusLine; }

  private:
    std::ostream& m_out;
    bool m_statusLine;
    int m_columns;
    bool m_statusShown = false;
    std::string m_previous;
};

}  // namespace dorvan
