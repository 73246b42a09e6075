#pragma once
// Conversion between single-byte code pages.

#include <string>
#include <string_view>

namespace dorvan::platform {

// Converts byte for byte between two single-byte code pages by ICU converter names
// ("windows-1252", "ibm-850"); the result has the same length, with the target's
// substitution byte for characters it lacks.
std::string convertSingleByte(std::string_view text, const char* from, const char* to);

// The ANSI-to-OEM conversion of the list file and the archiver's command line. On Linux the
// OEM code page is the locale's own, so the text comes back unchanged.
std::string ansiToOem(std::string_view text);

}  // namespace dorvan::platform
