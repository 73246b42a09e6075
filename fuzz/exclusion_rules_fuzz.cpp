// Fuzzes the exclusion rules: any rules text against any path must give an answer at once
// (scripts/test runs this with a time limit per input, so a matcher that backtracks over
// "**" fails it), a later "!" rule brings back whatever it matches, and a pattern of plain
// levels and "**" matches exactly as the table of all ways to place its levels says.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/exclusion_rules.h"
#include "engine/glob_pattern.h"
#include "platform/collation.h"

namespace {

using dorvan::ExclusionRules;
using dorvan::GlobPattern;

// Whether levels [i..] of the pattern match levels [j..] of the path, for every i and j at
// once, from the end: a "**" takes none or more levels (one or more as the last level).
bool matchesByTable(const std::vector<std::string>& pattern, const std::vector<std::string>& path) {
    const size_t n = pattern.size(), m = path.size();
    std::vector<std::vector<char>> from(n + 1, std::vector<char>(m + 1, 0));
    from[n][m] = 1;
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m + 1; j-- > 0;) {
            if (pattern[i] == "**") {
                if (i + 1 == n) {
                    from[i][j] = j < m;
                } else {
                    from[i][j] = from[i + 1][j] || (j < m && from[i][j + 1]);
                }
            } else {
                from[i][j] =
                    j < m && dorvan::matchesLevel(pattern[i], path[j]) && from[i + 1][j + 1];
            }
        }
    }
    return from[0][0] != 0;
}

std::string joined(const std::vector<std::string>& levels) {
    std::string text;
    for (const std::string& level : levels) text += (text.empty() ? "" : "/") + level;
    return text;
}

// Levels of letters from a small alphabet, so that folding changes nothing.
std::vector<std::string> levelsFrom(FuzzedDataProvider& data, const char* alphabet, bool stars) {
    std::vector<std::string> levels;
    const size_t count = data.ConsumeIntegralInRange<size_t>(1, 48);
    for (size_t k = 0; k < count && data.remaining_bytes() > 0; ++k) {
        if (stars && data.ConsumeBool()) {
            levels.emplace_back("**");
            continue;
        }
        std::string level;
        const size_t size = data.ConsumeIntegralInRange<size_t>(1, 4);
        for (size_t c = 0; c < size; ++c) level += alphabet[data.ConsumeIntegralInRange<int>(0, 3)];
        levels.push_back(level);
    }
    if (levels.empty()) levels.emplace_back("a");
    return levels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeBool()) {
        // Any rules text and any path: an answer, and "!" after it brings the path back.
        const std::string rulesText = data.ConsumeRandomLengthString(512);
        const std::string path = dorvan::platform::foldedName(data.ConsumeRandomLengthString(512));
        const bool folder = data.ConsumeBool();
        ExclusionRules rules;
        rules.addRules(rulesText);
        (void)rules.excludes(path, folder);
        (void)rules.excludesListed(path, folder);
        const std::string last = data.ConsumeRemainingBytesAsString();
        // A rule is trimmed of blanks and control characters at its ends: only a pattern that
        // reads back as itself is held to the promise.
        auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
        if (last.find(';') != std::string::npos || last.empty() || last.front() == '!' ||
            blank(last.front()) || blank(last.back()))
            return 0;
        GlobPattern pattern(last);
        ExclusionRules withBack;
        withBack.addRules(rulesText);
        withBack.addRules("!" + last);
        if (!path.empty() && pattern.matches(path, folder) && withBack.excludes(path, folder))
            std::abort();
        return 0;
    }
    // An anchored pattern of plain levels and "**" against a path of letters.
    const std::vector<std::string> pattern = levelsFrom(data, "ab*?", true);
    const std::vector<std::string> path = levelsFrom(data, "abab", false);
    if (GlobPattern("/" + joined(pattern)).matches(joined(path), false) !=
        matchesByTable(pattern, path))
        std::abort();
    return 0;
}
