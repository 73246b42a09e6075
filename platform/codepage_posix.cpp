/*
 * Neither function converts here: text keeps its bytes, and out stays untouched.
 */
#include "platform/codepage.h"

namespace dorvan::platform {

std::string ansiToOem(std::string_view text) {
    return std::string(text);
}

bool legacyLineAsUtf8(std::string_view, std::string&) {
    return false;
}

}  // namespace dorvan::platform
