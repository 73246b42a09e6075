#include "platform/c_file.h"

#include "platform/handles_win32.h"

namespace dorvan::platform {

std::FILE* openForReading(const std::string& path) {
    return ::_wfopen(win32::longPath(path).c_str(), L"rb");
}

}  // namespace dorvan::platform
