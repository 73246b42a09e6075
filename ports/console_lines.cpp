#include "ports/console_lines.h"

#include <ostream>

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
    m_out << text << std::endl;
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
