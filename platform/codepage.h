#pragma once
// The OEM code page of the list file and the archiver's command line.

#include <string>
#include <string_view>

namespace dorvan::platform {

// The ANSI-to-OEM conversion of the list file and the archiver's command line. On Linux the
// OEM code page is the locale's own, so the text comes back unchanged.
std::string ansiToOem(std::string_view text);

}  // namespace dorvan::platform
