#include "setfile/set_file_lines.h"

#include <cerrno>

namespace dorvan {

namespace {

constexpr size_t kBlock = 256 * 1024;
constexpr char kEndOfFile = 26;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n' || c == kEndOfFile;
}

}  // namespace

bool SetFileLines::fill() {
    if (m_atEof) return false;
    if (m_begin > 0) {
        m_buffer.erase(0, m_begin);
        m_scan -= m_begin;
        m_begin = 0;
    }
    const size_t old = m_buffer.size();
    m_buffer.resize(old + kBlock);
    const size_t got = std::fread(m_buffer.data() + old, 1, kBlock, m_file);
    m_buffer.resize(old + got);
    if (got < kBlock) {
        m_atEof = true;
        if (std::ferror(m_file)) m_error = errno != 0 ? errno : EIO;
    }
    return got > 0;
}

bool SetFileLines::next(std::string_view& line) {
    while (!m_ended) {
        const char* data = m_buffer.data();
        const size_t size = m_buffer.size();
        size_t i = m_scan;
        while (i < size && !isLineEnd(data[i])) ++i;
        m_scan = i;
        if (i == size) {
            if (fill()) continue;
            // The end of the file: what is left is the last line, unless reading failed.
            m_ended = true;
            if (m_error != 0) return false;
            line = std::string_view(m_buffer).substr(m_begin);
            m_begin = m_scan = m_buffer.size();
            return !line.empty();
        }
        // A CR ending the block: the LF that may belong to it is in the next one.
        if (data[i] == '\r' && i + 1 == size && !m_atEof) {
            fill();
            continue;
        }
        line = std::string_view(data + m_begin, i - m_begin);
        if (data[i] == kEndOfFile) {
            m_ended = true;
            return !line.empty();
        }
        size_t after = i + 1;
        if (data[i] == '\r' && after < size && data[after] == '\n') ++after;
        m_begin = m_scan = after;
        return true;
    }
    return false;
}

}  // namespace dorvan
