#pragma once
// Local date and time as the run log writes them.

#include <ctime>
#include <string>

namespace dorvan::platform {

// The locale's short date (%x), then one blank and its long time (%X) unless the time is
// exactly midnight.
std::string logTimestamp(std::time_t t);

}  // namespace dorvan::platform
