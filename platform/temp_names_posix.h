#pragma once
// Names of the temporary files and links a copy is made under beside its target, for the
// POSIX files of this folder: ".<name>.dorvan-XXXXXX", the X six random letters.

#include <sys/random.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace dorvan::platform {

inline constexpr std::string_view kTempTag = ".dorvan-";
inline constexpr int kTempAttempts = 100;

// The pattern for a target's temporary names, the name shortened to fit NAME_MAX.
inline std::string tempTemplate(const std::string& name) {
    const size_t room = NAME_MAX - 1 - kTempTag.size() - 6;
    return "." + name.substr(0, room) + std::string(kTempTag) + "XXXXXX";
}

// Puts six random letters in place of the pattern's last six characters.
inline void randomizeTail(std::string& name, uint64_t attempt) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != sizeof bits) {
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        bits = static_cast<uint64_t>(now.tv_nsec) * 0x9e3779b97f4a7c15ULL + attempt;
    }
    for (size_t i = name.size() - 6; i < name.size(); ++i, bits /= 62)
        name[i] = kLetters[bits % 62];
}

}  // namespace dorvan::platform
