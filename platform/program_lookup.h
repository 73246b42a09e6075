#pragma once
// Finding a program the way starting it finds it.

#include <string>

namespace dorvan::platform {

// A path with a separator names a file; a bare name is looked for in the folders of PATH,
// as posix_spawnp looks for it. True when an executable file is found.
bool programFound(const std::string& program);

}  // namespace dorvan::platform
