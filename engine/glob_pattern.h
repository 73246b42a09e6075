#pragma once
// One exclusion pattern, read the way .gitignore reads its lines, matched against paths
// relative to a root, native (platform/paths.h: "sub/dir/file.txt" on Linux, no leading
// separator). In a pattern "/" and "\" both separate levels, whichever the system's is.
//
//   *        any run of characters within one level (never a "/")
//   ?        any one character within one level
//   **       as a whole level: any number of levels, none included ("**/cache",
//            "a/**/b"); at the end ("logs/**"): everything inside, not the folder itself.
//            Elsewhere two stars are one.
//   "/" at the end     folders only ("cache/")
//   "/" at the start   anchored at the root ("/build"); so is a pattern with a "/" between
//                      its levels ("doc/tmp"). Any other pattern matches at every level,
//                      against the last level's name ("*.tmp" matches "a/b/x.tmp").
//   "\"                the same as "/", as Windows users write it (so a pattern cannot
//                      name a backslash within a file's own name).
//
// Every other character stands for itself ("[" and "#" too; a leading "!" is read by the
// rules, engine/exclusion_rules.h, which bring back what such a pattern matches). Matching is
// without regard to letter case as names compare: the pattern is folded here and the paths come
// folded (platform::foldedName).

#include <string>
#include <string_view>
#include <vector>

namespace dorvan {

class GlobPattern {
  public:
    // Reads one pattern as written (surrounding blanks are the caller's to trim). A pattern
    // naming no level ("", "/") matches nothing.
    explicit GlobPattern(std::string_view pattern);

    // Whether the pattern matches the item at foldedPath: a folded native relative path,
    // which is a folder when isFolder. Only the item itself is tested: a file
    // inside a matching folder is not matched by this call (the caller walks the folders).
    bool matches(std::string_view foldedPath, bool isFolder) const;
    // The same with the path's last level given: for a caller testing many patterns on one
    // path, which splits it once.
    bool matches(std::string_view foldedPath, std::string_view lastLevel, bool isFolder) const;

    bool foldersOnly() const { return m_foldersOnly; }
    // Matches nothing at all.
    bool empty() const { return m_levels.empty(); }

  private:
    // One level of the pattern, with the quick forms that most patterns take.
    struct Level {
        enum Kind { AnyLevels, Exact, Suffix, Wildcards } kind = Wildcards;
        std::string text;  // folded; for Suffix, what follows the star
        bool matches(std::string_view name) const;
    };
    void addLevel(std::string_view level);
    // The levels against a path of at least one level, in time linear in both.
    bool matchLevels(std::string_view path) const;

    std::vector<Level> m_levels;
    bool m_foldersOnly = false;
    bool m_nameOnly = false;
};

// Whether a folded name of one level matches a folded pattern of one level ("*", "?" and
// plain characters; "?" takes one UTF-8 character).
bool matchesLevel(std::string_view pattern, std::string_view name);

}  // namespace dorvan
