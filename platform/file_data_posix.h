#pragma once
// Copying what a file holds from one open file to another, for the POSIX files of this
// folder: its bytes, with the holes of a sparse file kept, and its user.* extended
// attributes.

#include <sys/stat.h>

#include <atomic>
#include <cstdint>

namespace dorvan::platform {

// Copies the whole of in, whose facts st holds, to the empty out: a reflink where the file
// systems share extents; else, for a file with fewer blocks than its length (a sparse one),
// its data ranges (SEEK_DATA, SEEK_HOLE), the holes between them left holes and the length
// set at the end; else the whole file; each range by copy_file_range or a read and write
// loop. copied receives the length of the copy; progress, when given, grows by the bytes
// written between chunks, for a thread that shows the copy's progress. noClone, when given,
// is set where the file systems refuse the reflink, and the reflink is not asked for while it
// is set. Gives 0 or an errno.
int copyFileData(int in, int out, const struct stat& st, int64_t& copied,
                 std::atomic<int64_t>* progress = nullptr, std::atomic<bool>* noClone = nullptr);

// Copies the extended attributes of the user.* namespace of in to out. A file system that
// has no extended attributes, at either end, is not an error; gives 0 or the errno of an
// attribute that could not be copied.
int copyUserAttributes(int in, int out);

}  // namespace dorvan::platform
