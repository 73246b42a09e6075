#pragma once
// Kept versions: where a run keeps the files it overwrites or deletes.

#include <string>

#include "support/settings.h"

namespace dorvan {

// The versions folder of a root (a native folder ending with the separator), native and
// without a separator at its end: VersionsFolder below the root, or VersionsFolder itself
// when it is absolute.
std::string versionsFolderOf(const Settings& settings, const std::string& root);
// The versions folder's native path below root ("", when it does not lie below it).
std::string versionsFolderBelow(const Settings& settings, const std::string& root);

}  // namespace dorvan
