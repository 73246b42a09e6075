#pragma once
// File operations that the copier, the cleaner and the list editing rely on.
// Every function gives 0 on success or an errno value.

#include <cstdint>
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

// Asks the system to read the start of the file (its first MiB) into memory in the
// background, so that a copy of it soon after need not wait for the disk. Only a hint: it
// reports nothing and changes nothing.
void prefetchFile(const std::string& path);

// Deletes a regular file; refuses with EACCES when its owner-write bit is clear.
int deleteFileRefusingReadOnly(const std::string& path);

// Applies the read-only bit of attr to the owner-write bit; other bits have no POSIX form.
int setAttributes(const std::string& path, uint32_t attr);

}  // namespace dorvan::platform
