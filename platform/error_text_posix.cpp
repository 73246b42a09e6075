#include "platform/error_text.h"

#include <cerrno>
#include <cstring>

namespace dorvan::platform {

namespace {

// strerror_r comes in two forms: the XSI one fills the buffer and gives a status, the GNU
// one gives a pointer that may or may not be the buffer. These overloads take either.
[[maybe_unused]] const char* pickText(int status, const char* buffer) {
    return status == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* pickText(const char* text, const char*) {
    return text;
}

bool trailingJunk(unsigned char c) {
    return c == ' ' || c == '.' || c < 0x20 || c == 0x7f;
}

}  // namespace

std::string systemErrorText(int code) {
    char buffer[256] = {};
    const char* text = pickText(strerror_r(code, buffer, sizeof buffer), buffer);
    std::string out = text && *text ? text : "Unknown error " + std::to_string(code);
    while (!out.empty() && trailingJunk(static_cast<unsigned char>(out.back()))) out.pop_back();
    return out;
}

bool isDiskFull(int code) {
    return code == ENOSPC || code == EDQUOT;
}

}  // namespace dorvan::platform
