#pragma once
// Appending to a text file that other programs may rotate or remove between two writes.

#include <string>
#include <string_view>

namespace dorvan::platform {

// Opens the file for appending, creating it when it does not exist (an existing file is
// never emptied), writes data at its end and closes it again. Empty data only opens and
// closes it, which tells whether it can be appended to. Gives 0 or an errno.
int appendToFile(const std::string& path, std::string_view data);

}  // namespace dorvan::platform
