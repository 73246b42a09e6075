#pragma once
// Copies owner, group, mode bits and the access and default ACLs of one file to another.

#include <cstdint>
#include <string>

namespace dorvan::platform {

// Gives 0 or the errno of the step that failed.
int32_t copyAccessRights(const std::string& from, const std::string& to);

}  // namespace dorvan::platform
