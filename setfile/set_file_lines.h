#pragma once
// Splitting a set file into lines: a line ends at a CR, at a LF, or at a CR LF pair, and a
// byte 26 ends the file. The file is read in blocks, so even a listing of a million lines
// costs no allocation per line.

#include <cstdio>
#include <memory>
#include <string_view>

namespace dorvan {

class SetFileLines {
  public:
    // Reads from an open file, which stays the caller's to close.
    explicit SetFileLines(std::FILE* file) : m_file(file) {}
    // Reads the lines of a text held in memory, which must stay there while they are read.
    explicit SetFileLines(std::string_view text)
        : m_data(text.data()), m_size(text.size()), m_atEof(true) {}

    // The next line without its end, as a view that stays valid until the next call. Gives
    // false at the end of the file (or at a byte 26) and when reading failed.
    bool next(std::string_view& line);
    // 0, or the errno of a failed read; the lines given before it were read correctly.
    int error() const { return m_error; }

  private:
    // Drops the lines given already and appends the next block. False when nothing more.
    bool fill();

    std::FILE* m_file = nullptr;
    // The blocks read from the file; their room is not cleared before a block is read into
    // it, as it was, at 256 KiB a block, for a set file of 5 MB on every run.
    std::unique_ptr<char[]> m_room;
    size_t m_capacity = 0;
    const char* m_data = nullptr;  // the text: m_room's, or the one held in memory
    size_t m_size = 0;
    size_t m_begin = 0;  // start of the line not given yet
    size_t m_scan = 0;   // where the search for its end goes on
    bool m_atEof = false;
    bool m_ended = false;
    int m_error = 0;
};

}  // namespace dorvan
