#pragma once
// Making what was written to some folders reach their disks, at the cost of one flush per
// file system instead of one per file.

#include <string>
#include <vector>

namespace dorvan::platform {

// Flushes the file system of every folder to its disk (syncfs), each file system once.
// A folder that no longer exists has nothing to flush; one that cannot be opened is
// flushed with everything else (sync). Gives 0 or the errno of the first flush that
// failed, after trying all.
int syncFileSystemsOf(const std::vector<std::string>& folders);

}  // namespace dorvan::platform
