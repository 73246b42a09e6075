#pragma once
// The system's text for an error code.

#include <string>

namespace dorvan::platform {

// strerror's text with trailing blanks, control characters and full stops removed.
std::string systemErrorText(int code);
// ENOSPC and EDQUOT: the codes a full disk gives.
bool isDiskFull(int code);

}  // namespace dorvan::platform
