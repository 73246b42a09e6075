#include "platform/leftover_copies.h"

namespace dorvan::platform {

namespace {

// The copier's tag and random letters, the same on every system.
constexpr std::string_view kTag = ".dorvan-";
constexpr size_t kLetters = 6;

bool isRandomLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool isTemporaryCopyName(std::string_view name) {
    // "." + at least one character of the target's name + the tag + the letters.
    if (name.size() < 2 + kTag.size() + kLetters || name.front() != '.') return false;
    const std::string_view letters = name.substr(name.size() - kLetters);
    for (const char c : letters)
        if (!isRandomLetter(c)) return false;
    return name.substr(name.size() - kLetters - kTag.size(), kTag.size()) == kTag;
}

std::string targetOfTemporaryCopy(std::string_view name) {
    return std::string(name.substr(1, name.size() - 1 - kTag.size() - kLetters));
}

}  // namespace dorvan::platform
