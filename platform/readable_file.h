#pragma once
// Whether a path can be read as a document the user named (a set file on the command line).

#include <string>

namespace dorvan::platform {

// Empty when path is a regular file (symbolic links followed) that opens for reading;
// otherwise the reason in words: the system's text for the error ("No such file or
// directory", "Permission denied", "Is a directory"), or "not a regular file" for a FIFO, a
// device or a socket, which a reader would wait on or read only once.
std::string whyNotReadable(const std::string& path);

}  // namespace dorvan::platform
