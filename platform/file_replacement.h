#pragma once
// Rewriting a whole file so that it is either the old file or the complete new one, even
// after a crash or a power loss: the one way the program replaces the files it rewrites
// (set files, list files, the settings file).
//
// The new contents go into a temporary file in the target's folder, named
// ".<name>.dorvan-save-XXXXXX". commit() writes them out, fsyncs them, renames the
// temporary file over the target and fsyncs the folder. A replacement destroyed or
// discarded before commit() removes its temporary file and leaves the target as it was.
//
// The new file keeps the replaced file's mode and, where the system allows it, its owner
// and group; a new file gets the mode 0666 less the umask. A symbolic link is written
// through: its target is replaced and the link stays. A target that exists but is
// read-only (its owner-write bit clear, as the read-only attribute reads) or not writable
// by this process is refused with EACCES, so a file the user protected stays as it is; so
// is a file in a folder whose owner-write bit is clear, for root too, who would otherwise
// pass over it (a set file in a 0555 folder stays as it is).
//
// While it is written, the temporary file holds an exclusive flock; temporary files of the
// same target that nobody holds are what a killed run left, and are removed when the same
// file is next replaced.

#include <string>
#include <string_view>

#include "platform/native_handle.h"

namespace dorvan::platform {

class FileReplacement {
  public:
    // Prepares the replacement of the file at path; error() tells whether it can go on.
    explicit FileReplacement(const std::string& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // 0, or the errno of the first failed step (then commit() gives it too).
    int error() const { return m_error; }
    // The file that commit() replaces: path with its symbolic links followed.
    const std::string& target() const { return m_target; }

    // Appends data to the new contents (buffered; a failure is kept for commit()).
    void write(std::string_view data);
    // Puts the new contents in place durably. Gives 0 or an errno; on failure the target
    // is as it was and no temporary file is left. Afterwards nothing is left to commit.
    int commit();
    // The same without waiting for the disk: after a power loss the target may be the old
    // file, or on some file systems an empty one. For a file whose loss costs only work
    // (the state a run keeps for the next one), written where waiting would cost every run.
    int commitUnsynced();
    // Drops the new contents; the target stays as it was.
    void discard();

  private:
    void flush();
    int commitAs(bool durably);

    int m_error = 0;
    NativeHandle m_handle;
    std::string m_target;
    std::string m_temp;
    std::string m_buffer;
};

}  // namespace dorvan::platform
