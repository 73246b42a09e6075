#pragma once
// A text file kept open for appending while other programs may append to it too, rotate it
// or remove it between two writes.

#include <sys/types.h>

#include <string>
#include <string_view>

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

    // Writes data at the file's end with one write (the kernel places it whole after what
    // any other writer appended), continuing only after a short write. Gives 0 or an errno.
    int append(std::string_view data);

    void close();

  private:
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::string m_path;
};

}  // namespace dorvan::platform
