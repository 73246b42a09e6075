#include "platform/real_path.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/beneath_posix.h"

namespace dorvan::platform {

namespace {

std::string realPathIfThere(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, so free must release it.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// Applies the levels of tail, written below base, as the system would: "." stays, ".."
// goes up one level.
std::string appendLevels(std::string base, std::string_view tail) {
    std::vector<std::string_view> levels;
    while (!tail.empty()) {
        const size_t slash = tail.find('/');
        levels.push_back(tail.substr(0, slash));
        tail = slash == std::string_view::npos ? std::string_view() : tail.substr(slash + 1);
    }
    for (std::string_view level : levels) {
        if (level.empty() || level == ".") continue;
        if (level == "..") {
            const size_t slash = base.rfind('/');
            // The root's own slash is kept: /a/b becomes /a, but /a and / both become /.
            base.resize(slash == 0 || slash == std::string::npos ? 1 : slash);
            continue;
        }
        if (base.back() != '/') base += '/';
        base.append(level);
    }
    return base;
}

}  // namespace

std::string realPathOf(const ConfinedDir& folder) {
    char proc[40];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", descriptorOf(folder));
    char target[PATH_MAX];
    const ssize_t n = ::readlink(proc, target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target || target[0] != '/') return {};
    return std::string(target, static_cast<size_t>(n));
}

std::string realPathOf(const std::string& path) {
    if (path.empty()) return {};
    // A relative path is taken from the working folder, as the system takes it.
    std::string there = path.front() == '/' ? path : realPathIfThere(".") + "/" + path;
    // With only /a existing, /a/x/../y gives up y, .. and x in that order; put back in reverse
    // onto /a they make /a/x, /a and at last /a/y.
    std::vector<std::string> missing;  // the levels taken off, the last one first
    for (;;) {
        std::string real = realPathIfThere(there);
        if (!real.empty()) {
            for (auto level = missing.rbegin(); level != missing.rend(); ++level)
                real = appendLevels(std::move(real), *level);
            return real;
        }
        while (there.size() > 1 && there.back() == '/') there.pop_back();
        const size_t slash = there.rfind('/');
        if (slash == std::string::npos || there.size() <= 1) return {};
        missing.push_back(there.substr(slash + 1));
        there.resize(slash == 0 ? 1 : slash);
    }
}

bool liesWithin(const std::string& inner, const std::string& outer) {
    if (outer.empty() || inner.empty()) return false;
    // The root already ends in a slash, so the boundary test below would turn down /a.
    if (outer == "/") return inner.front() == '/';
    if (inner.compare(0, outer.size(), outer) != 0) return false;
    // /a/bc begins with /a/b but is not below it, so a slash must follow the shared part.
    return inner.size() == outer.size() || inner[outer.size()] == '/';
}

}  // namespace dorvan::platform
