#include "ports/console_lines.h"

#include <ostream>
#include <string_view>

namespace dorvan {

namespace {

// Back to the start of the line, and everything from there to its end erased.
constexpr const char* kEraseLine = "\r\033[K";

}  // namespace

ConsoleLines::ConsoleLines(std::ostream& out, bool statusLine, int columns)
    : m_out(out), m_statusLine(statusLine), m_columns(columns > 1 ? columns : 80) {}

ConsoleLines::~ConsoleLines() {
    clearStatus();
}

void ConsoleLines::line(const std::string& text) {
    if (text == m_previous) return;
    clearStatus();
    // Each line says whose it is, once, for a reader of a mail from cron or of a journal.
    size_t at = 0;
    for (;;) {
        const size_t end = text.find('\n', at);
        const std::string_view piece =
            std::string_view(text).substr(at, end == std::string::npos ? end : end - at);
        // A blank line of a message box's text says nothing here.
        if (!piece.empty()) {
            if (piece.substr(0, kProgramPrefix.size()) != kProgramPrefix) m_out << kProgramPrefix;
            m_out << piece << '\n';
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
    m_out << std::flush;
    m_previous = text;
}

void ConsoleLines::prompt(const std::string& text) {
    clearStatus();
    m_out << text << std::flush;
    m_previous.clear();
}

void ConsoleLines::status(const std::string& text) {
    if (!m_statusLine) return;
    // One column is kept free: a line that fills the width wraps on some terminals.
    const size_t width = static_cast<size_t>(m_columns - 1);
    std::string shown;
    shown.reserve(width);
    size_t columns = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes that continue a UTF-8 character take no column of their own.
        const bool continuation = (byte & 0xC0) == 0x80;
        if (!continuation && ++columns > width) break;
        shown += byte < 0x20 ? ' ' : c;
    }
    m_out << kEraseLine << shown << std::flush;
    m_statusShown = true;
}

void ConsoleLines::clearStatus() {
    if (!m_statusShown) return;
    m_out << kEraseLine << std::flush;
    m_statusShown = false;
}

}  // namespace dorvan
