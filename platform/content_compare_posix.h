#pragma once
// The comparison of two open files' contents, shared by the POSIX files of this folder.

namespace dorvan::platform {

// Whether the files open as a and b hold the same bytes, read from their starts whatever
// their offsets. With readBack, b is the copy just written and the test fault, if one is set
// (file_compare.h), alters what is read of it. Gives 0 with same set, or the errno of a read.
int compareOpenFiles(int a, int b, bool readBack, bool& same);

}  // namespace dorvan::platform
