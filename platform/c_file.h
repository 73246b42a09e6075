#pragma once
// Files read through the C library's streams, named by UTF-8 paths.

#include <cstdio>
#include <string>

namespace dorvan::platform {

// Opens the file at path for reading bytes ("rb"); nullptr with errno set on failure. On
// Windows the path is handed to the system as UTF-16, so that every name opens.
std::FILE* openForReading(const std::string& path);

}  // namespace dorvan::platform
