#include "platform/codepage.h"

namespace dorvan::platform {

std::string ansiToOem(std::string_view text) {
    return std::string(text);
}

}  // namespace dorvan::platform
