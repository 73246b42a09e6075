#pragma once
// A text file kept open for appending while other programs may append to it too, rotate it
// or remove it between two writes.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/native_handle.h"

namespace dorvan::platform {

class AppendFile {
  public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Makes the open file the one path names now: keeps it when it still is, otherwise
    // opens the file at path, creating it when it does not exist (an existing file is never
    // emptied). Only a regular file is accepted: a FIFO, a device or a folder is refused
    // without being waited on or read. Gives 0 or an errno; on failure nothing is open.
    int attach(const std::string& path);

    // The size the open file had when attach last looked at it; -1 when nothing is open.
    long long size() const { return m_handle.valid() ? m_size : -1; }

    // Renames the open file, still at the path it was attached by, to aside (replacing what
    // is there) and closes it, so that the next attach begins a fresh file. Another writer
    // of the same file that wants to move it aside at the same moment finds it moved
    // already: the look at the path and the rename happen under an exclusive lock of the
    // file, which each of them takes (and holds only for that). Gives 0 or an errno.
    int moveAside(const std::string& aside);

    // Writes data at the file's end with one write (the kernel places it whole after what
    // any other writer appended), continuing only after a short write. Gives 0 or an errno.
    int append(std::string_view data);

    void close();

  private:
    NativeHandle m_handle;
    // Which file is open, so that one put in its place at the path is told apart: its
    // device and file number on POSIX, its volume and file index on Windows.
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    long long m_size = 0;
    std::string m_path;
};

}  // namespace dorvan::platform
