/*
 * Turns rules text into an ordered list of glob patterns and tells whether a path is left out.
 * Order carries meaning: COMMON's patterns go in before the entry's own and the lookup runs from
 * the end, so an entry's rule overrides a common one. One check judges a single folded path; the
 * other takes a listing name and tries its parent folders first.
 */
#include "engine/exclusion_rules.h"

#include <ctime>

#include "engine/kept_versions.h"
#include "platform/collation.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

constexpr char kRuleSep = ';';
constexpr char kBringBack = '!';

// The casts matter where char is signed: a UTF-8 byte above 127 would be negative and be cut off
// as a blank.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// The folded form of a native path below a root.
std::string foldedPath(std::string_view nativeRelative) {
    return platform::foldedName(nativeRelative);
}

}  // namespace

std::vector<std::string> splitRules(std::string_view rules) {
    std::vector<std::string> patterns;
    while (!rules.empty()) {
        const size_t sep = rules.find(kRuleSep);
        const std::string_view pattern = trimmed(rules.substr(0, sep));
        if (!pattern.empty()) patterns.emplace_back(pattern);
        // The last pattern ends the loop here: npos + 1 wraps to 0, so going on would remove
        // nothing and never finish.
        if (sep == std::string_view::npos) break;
        rules.remove_prefix(sep + 1);
    }
    return patterns;
}

std::string joinRules(const std::vector<std::string>& patterns) {
    std::string rules;
    for (const std::string& pattern : patterns) {
        const std::string_view p = trimmed(pattern);
        if (p.empty()) continue;
        if (!rules.empty()) rules.push_back(kRuleSep);
        rules.append(p);
    }
    return rules;
}

void ExclusionRules::addRules(std::string_view rules) {
    for (const std::string& text : splitRules(rules)) {
        // As in .gitignore, a leading "!" brings back what an earlier rule left out.
        const bool bringsBack = text.front() == kBringBack;
        GlobPattern pattern(bringsBack ? std::string_view(text).substr(1) : text);
        if (pattern.empty()) continue;
        // A "!" rule or a folders-only pattern cannot leave out a file; while there are no others,
        // excludes answers for files without trying a pattern.
        m_checksFiles = m_checksFiles || (!bringsBack && !pattern.foldersOnly());
        m_patterns.push_back(Rule{std::move(pattern), bringsBack});
    }
}

void ExclusionRules::setVersionsFolder(std::string_view name, bool byName) {
    m_versionsFolder = foldedPath(name);
    m_runFoldersByName = byName;
}

bool ExclusionRules::excludes(std::string_view foldedPath, bool isFolder) const {
    if (empty() || (!isFolder && !m_checksFiles)) return false;
    // Comes before the patterns, so no "!" rule can bring back a folder named like a run.
    if (isFolder && m_runFoldersByName) {
        const platform::RelativeSplit last = platform::splitLastLevel(foldedPath);
        std::time_t start = 0;
        if (last.split && runFoldersIn(last.head) && runFolderStart(last.tail, start)) return true;
    }
    // The last rule that matches decides. Most rules name the last level only.
    const std::string_view lastLevel = platform::splitLastLevel(foldedPath).tail;
    // With "*.txt;!keep.txt", keep.txt meets the "!" rule first and stays, while a.txt goes on to
    // "*.txt" and is excluded.
    for (auto rule = m_patterns.rbegin(); rule != m_patterns.rend(); ++rule)
        if (rule->pattern.matches(foldedPath, lastLevel, isFolder)) return !rule->bringsBack;
    return false;
}

bool ExclusionRules::excludesListed(std::string_view listingName, bool isFolder) const {
    if (empty()) return false;
    const std::string path = foldedPath(platform::toNativeName(listingName));
    const std::string_view all = path;
    // For "a\b\c.txt" this tests a, then a/b, as folders; an excluded parent decides at once,
    // whatever a "!" rule says of the file.
    for (size_t slash = all.find(platform::kDirSep); slash != std::string_view::npos;
         slash = all.find(platform::kDirSep, slash + 1)) {
        if (excludes(all.substr(0, slash), true)) return true;
    }
    return excludes(all, isFolder);
}

ExclusionRules exclusionRulesOf(const Settings& settings, const tslot1& entry,
                                const std::string& root) {
    ExclusionRules rules;
    rules.addRules(settings.Exclude);
    rules.addRules(entry.exclude);
    // The trailing separators make "/data" and "/data/" count as the same root.
    rules.setVersionsFolder(versionsFolderBelow(settings),
                            platform::withTrailingSeparator(root) !=
                                platform::withTrailingSeparator(entry.sourceRoot()));
    return rules;
}

}  // namespace dorvan
