#include "engine/glob_pattern.h"

#include <algorithm>

#include "platform/collation.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

constexpr std::string_view kAnyLevels = "**";
constexpr size_t kNoStar = static_cast<size_t>(-1);

// The position after the UTF-8 character at i.
size_t nextCharacter(std::string_view text, size_t i) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    return i;
}

bool hasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

bool matchesLevel(std::string_view pattern, std::string_view name) {
    // The usual walk with one step back to the latest star: linear in practice, never
    // exponential, whatever the number of stars.
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            while (p < pattern.size() && pattern[p] == '*') ++p;
            starP = p;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n = nextCharacter(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP;
            starN = nextCharacter(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool GlobPattern::Level::matches(std::string_view name) const {
    switch (kind) {
        case Exact:
            return name == text;
        case Suffix:
            return name.size() >= text.size() &&
                   name.compare(name.size() - text.size(), text.size(), text) == 0;
        case AnyLevels:
        case Wildcards:
            break;
    }
    return matchesLevel(text, name);
}

GlobPattern::GlobPattern(std::string_view pattern) {
    std::string text = platform::foldedName(pattern);
    // Either slash separates levels, as users of either system write them.
    for (char& c : text)
        if (c == '\\' || c == '/') c = platform::kDirSep;
    std::string_view rest = text;
    while (!rest.empty() && rest.back() == platform::kDirSep) {
        m_foldersOnly = true;
        rest.remove_suffix(1);
    }
    bool anchored = false;
    while (!rest.empty() && rest.front() == platform::kDirSep) {
        anchored = true;
        rest.remove_prefix(1);
    }
    while (!rest.empty()) {
        const platform::RelativeSplit level = platform::splitFirstLevel(rest);
        addLevel(level.head);
        if (!level.split) break;
        rest = level.tail;
    }
    if (m_levels.size() > 1) anchored = true;
    if (anchored || m_levels.empty()) return;
    if (m_levels.front().kind == Level::AnyLevels) return;
    m_nameOnly = true;
}

void GlobPattern::addLevel(std::string_view level) {
    // Empty levels ("a//b") are none; "**/**" is one "**".
    if (level.empty()) return;
    Level made;
    made.text.assign(level);
    if (level == kAnyLevels) {
        if (!m_levels.empty() && m_levels.back().kind == Level::AnyLevels) return;
        made.kind = Level::AnyLevels;
    } else if (!hasWildcards(level)) {
        made.kind = Level::Exact;
    } else if (level.front() == '*' && !hasWildcards(level.substr(1))) {
        made.kind = Level::Suffix;
        made.text.assign(level.substr(1));
    }
    m_levels.push_back(std::move(made));
}

bool GlobPattern::matches(std::string_view foldedPath, bool isFolder) const {
    return matches(foldedPath, platform::splitLastLevel(foldedPath).tail, isFolder);
}

bool GlobPattern::matches(std::string_view foldedPath, std::string_view lastLevel,
                          bool isFolder) const {
    if (m_levels.empty() || foldedPath.empty()) return false;
    if (m_foldersOnly && !isFolder) return false;
    if (m_nameOnly) return m_levels.front().matches(lastLevel);
    return matchLevels(foldedPath);
}

bool GlobPattern::matchLevels(std::string_view path) const {
    // The walk matchesLevel makes over characters, made over levels: "**" is the star, and
    // every other level of the pattern takes exactly one level of the path. On a mismatch
    // the latest "**" takes one level more and the walk goes on from there, so a pattern of
    // n levels costs at most n tests per level of the path, however many "**" it holds.
    const size_t count = m_levels.size();
    size_t p = 0;
    std::string_view rest = path;  // the levels not matched yet
    size_t starP = kNoStar;        // the level after the latest "**"
    std::string_view starRest;     // what that "**" has not taken yet
    while (!rest.empty()) {
        if (p < count && m_levels[p].kind == Level::AnyLevels) {
            // At the end: at least one level, whatever it holds, and one is left.
            if (p + 1 == count) return true;
            starP = ++p;
            starRest = rest;
            continue;
        }
        const platform::RelativeSplit first = platform::splitFirstLevel(rest);
        if (p < count && m_levels[p].matches(first.head)) {
            ++p;
            rest = first.split ? first.tail : std::string_view();
            continue;
        }
        if (starP == kNoStar) return false;
        const platform::RelativeSplit taken = platform::splitFirstLevel(starRest);
        if (!taken.split) return false;
        starRest = taken.tail;
        rest = starRest;
        p = starP;
    }
    return p == count;
}

}  // namespace dorvan
