#pragma once
// One whole file written the way the program rewrites its files, for the tests of that way.

#include <string>
#include <string_view>

#include "platform/file_replacement.h"

namespace dorvan::testkit {

// Replaces the file at path with text through a FileReplacement. Gives 0 or an errno.
inline int replaceFile(const std::string& path, std::string_view text) {
    platform::FileReplacement file(path);
    file.write(text);
    return file.commit();
}

}  // namespace dorvan::testkit
