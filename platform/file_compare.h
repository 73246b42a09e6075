#pragma once
// Files compared by what they hold, read back from the file system: the verify command's
// comparison of a destination with its source, and the read-back of a verified copy.

#include <cstddef>
#include <string_view>

#include "platform/confined_dir.h"

namespace dorvan::platform {

// Whether the regular file a below aRoot and the regular file b below bRoot hold the same
// bytes; both are resolved as confined_dir.h says, and read without blocking on a FIFO or a
// device. Gives 0 with same set, or an errno: ENOENT when either is missing, EINVAL when
// either is not a regular file, ELOOP for a symbolic link.
int compareFiles(const ConfinedDir& aRoot, std::string_view a, const ConfinedDir& bRoot,
                 std::string_view b, bool& same);

// Whether the symbolic link a below aRoot and the one b below bRoot point at the same target
// (the text of the links, never followed). Gives 0 with same set, or an errno: ENOENT when
// either is missing, EINVAL when either is no link.
int compareLinks(const ConfinedDir& aRoot, std::string_view a, const ConfinedDir& bRoot,
                 std::string_view b, bool& same);

// For the tests of a copy whose read-back differs from its source: while set, alter changes
// the bytes that the read-back of every verified copy (PreparedCopy) sees, as a disk that
// lost data would give them; the file itself is untouched. nullptr ends it.
using ReadBackFault = void (*)(char* data, size_t size);
void setReadBackFault(ReadBackFault alter);

}  // namespace dorvan::platform
