/*
 * Hands the path's bytes to fopen as they are.
 */
#include "platform/c_file.h"

namespace dorvan::platform {

std::FILE* openForReading(const std::string& path) {
    return std::fopen(path.c_str(), "rb");
}

}  // namespace dorvan::platform
