#pragma once
// File operations that the copier, the cleaner and the list editing rely on.
// Every function gives 0 on success or an errno value.

#include <cstdint>
#include <ctime>
#include <string>

namespace dorvan::platform {

bool fileExists(const std::string& path);       // a regular file (symbolic links followed)
bool directoryExists(const std::string& path);  // a directory (symbolic links followed)

// Creates one directory (not its parents).
int makeDirectory(const std::string& path);
// Creates the directory and every missing parent, parents first.
int makeDirectories(const std::string& path);

// Copies the contents of from into a temporary file beside to, keeps the mode and the
// last-write time that from had when it was opened, and renames the copy over to only
// when it is complete. A failed copy removes its temporary file and leaves to untouched.
// Uses FICLONE, then copy_file_range, then a read/write loop, whichever the file systems
// allow.
int copyFileReplacing(const std::string& from, const std::string& to);
// The same, giving through bytesCopied the number of bytes the copy holds (0 on failure).
int copyFileReplacing(const std::string& from, const std::string& to, int64_t& bytesCopied);

// A copy made but not yet in place: the data, mode and last-write time are in a file
// without a name (or with a temporary one) beside the target, and the target is as it was.
// commit() puts it in place; a copy destroyed or discarded before leaves no trace.
class PreparedCopy {
  public:
    PreparedCopy() = default;
    PreparedCopy(PreparedCopy&& other) noexcept;
    PreparedCopy& operator=(PreparedCopy&& other) noexcept;
    PreparedCopy(const PreparedCopy&) = delete;
    PreparedCopy& operator=(const PreparedCopy&) = delete;
    ~PreparedCopy();

    // 0, or the errno of making the copy (then there is nothing to commit).
    int error() const { return m_error; }
    // The bytes the copy holds.
    int64_t bytes() const { return m_bytes; }
    // Gives the copy the target's name, replacing the file there; 0 or an errno, and then
    // the target is untouched. Afterwards there is nothing left to commit or discard.
    int commit();
    void discard();

  private:
    friend PreparedCopy prepareCopy(const std::string& from, const std::string& to);
    struct SourceFacts {  // as the source was when it was opened
        unsigned mode = 0;
        int64_t size = 0;
        std::timespec accessed{}, modified{};
    };
    int m_error = 0;
    int m_source = -1;  // kept for the named way, should the unnamed file not link
    SourceFacts m_facts;
    int m_unnamed = -1;
    std::string m_temp;  // the named way: the complete temporary file
    std::string m_target;
    int64_t m_bytes = 0;
};

// The first half of copyFileReplacing: the copy, made but not put in place. Safe to call
// from several threads at once for different targets.
PreparedCopy prepareCopy(const std::string& from, const std::string& to);

// Deletes a regular file; refuses with EACCES when its owner-write bit is clear.
int deleteFileRefusingReadOnly(const std::string& path);

// Applies the read-only bit of attr to the owner-write bit; other bits have no POSIX form.
int setAttributes(const std::string& path, uint32_t attr);

}  // namespace dorvan::platform
