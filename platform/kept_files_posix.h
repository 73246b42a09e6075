#pragma once
// The POSIX core of keepFile (kept_files.h), on a folder's descriptor, for the copy that
// keeps the file it replaces (file_ops_posix.cpp).

#include <string>

#include "platform/kept_files.h"

namespace dorvan::platform {

// keepFile for a file named name in the open folder dir.
int keepFileAt(int dir, const std::string& name, const KeepPlace& place, bool refuseReadOnly,
               std::string& keptAs);
// Moves a kept file (keptAs below place.root) back to name in the open folder dir, which
// must be free.
int putBackAt(int dir, const std::string& name, const KeepPlace& place, const std::string& keptAs);

}  // namespace dorvan::platform
