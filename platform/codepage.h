#pragma once
// The OEM code page of the list file and the archiver's command line.

#include <string>
#include <string_view>

namespace dorvan::platform {

// The ANSI-to-OEM conversion of the list file and the archiver's command line. On Linux the
// OEM code page is the locale's own, so the text comes back unchanged.
std::string ansiToOem(std::string_view text);

// A line of a set file that another Windows program may have written in the ANSI code page.
// On Windows a line that is not valid UTF-8 is read in the ANSI code page: out receives it
// as UTF-8 and the result is true (the file is saved back in UTF-8, as the program writes
// every file). On Linux, where a name is its bytes, nothing is converted: false.
bool legacyLineAsUtf8(std::string_view line, std::string& out);

}  // namespace dorvan::platform
