#include "setfile/set_file_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

namespace dorvan {

namespace {

constexpr size_t kBlock = 256 * 1024;
constexpr char kEndOfFile = 26;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n' || c == kEndOfFile;
}

// Whether any of the eight bytes of word is below 32. The first such byte is flagged
// exactly; a byte above it may be flagged too, which only stops the skipping early.
bool holdsControlByte(uint64_t word) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHighBits = 0x8080808080808080;
    return ((word - kOnes * 32) & ~word & kHighBits) != 0;
}

// The position of the first line end in [i, size), or size. Every line end is a byte below
// 32 and a name seldom holds one: eight bytes are passed over at a time until a word holds
// one, and the bytes are looked at one by one from there. A listing of 100,000 lines is
// split on every run.
size_t lineEndFrom(const char* data, size_t i, size_t size) {
    for (;;) {
        while (i + 8 <= size) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            if (holdsControlByte(word)) break;
            i += 8;
        }
        const size_t stop = std::min(i + 8, size);
        while (i < stop && !isLineEnd(data[i])) ++i;
        if (i < stop || i == size) return i;
    }
}

}  // namespace

bool SetFileLines::fill() {
    if (m_atEof) return false;
    if (m_begin > 0) {
        std::memmove(m_room.get(), m_room.get() + m_begin, m_size - m_begin);
        m_size -= m_begin;
        m_scan -= m_begin;
        m_begin = 0;
    }
    // A line longer than the room makes it grow.
    if (m_capacity < m_size + kBlock) {
        const size_t capacity = std::max(m_size + kBlock, 2 * m_capacity);
        auto room = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size > 0) std::memcpy(room.get(), m_room.get(), m_size);
        m_room = std::move(room);
        m_capacity = capacity;
    }
    m_data = m_room.get();
    const size_t got = std::fread(m_room.get() + m_size, 1, kBlock, m_file);
    m_size += got;
    if (got < kBlock) {
        m_atEof = true;
        if (std::ferror(m_file)) m_error = errno != 0 ? errno : EIO;
    }
    return got > 0;
}

bool SetFileLines::next(std::string_view& line) {
    while (!m_ended) {
        const char* data = m_data;
        const size_t size = m_size;
        const size_t i = lineEndFrom(data, m_scan, size);
        m_scan = i;
        if (i == size) {
            if (fill()) continue;
            // The end of the file: what is left is the last line, unless reading failed.
            m_ended = true;
            if (m_error != 0) return false;
            line = std::string_view(data + m_begin, size - m_begin);
            m_begin = m_scan = size;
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
