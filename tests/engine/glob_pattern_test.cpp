/*
 * Checks glob matching with tables of rows, each giving a pattern, a path, whether the path is a
 * folder, and the expected answer. One parameterized body runs them all: it folds the path, builds
 * a GlobPattern from the raw pattern and compares the result. The tables are grouped by rule:
 * names at any depth, folder-only patterns, anchored ones, "**" levels and letter case. The plain
 * tests at the end call GlobPattern and matchesLevel directly, on patterns whose many stars would
 * make a careless search explode.
 */
#include "engine/glob_pattern.h"

#include <gtest/gtest.h>

#include "platform/collation.h"

namespace dorvan {
namespace {

struct GlobCase {
    const char* pattern;
    const char* path;  // relative, "/" between levels
    bool isFolder;
    bool matches;
};

class GlobPatternMatches : public ::testing::TestWithParam<GlobCase> {};

TEST_P(GlobPatternMatches, AsGitignoreReadsIt) {
    // Only the path is folded here. The pattern goes in as written, so a row such as "*.TMP"
    // against "a.tmp" passes only if GlobPattern folds its own side.
    const GlobCase& c = GetParam();
    const GlobPattern pattern(c.pattern);
    EXPECT_EQ(pattern.matches(platform::foldedName(c.path), c.isFolder), c.matches)
        << "pattern \"" << c.pattern << "\" path \"" << c.path << "\""
        << (c.isFolder ? " (folder)" : "");
}

// Without a "/" the pattern is held against the name at whatever depth, so "*.tmp" finds
// "deep/down/b.tmp". In "a*b*c" against "axxbyyc" the stars take "xx" and "yy"; "axxbyy" fails
// because nothing is left for the "c".
INSTANTIATE_TEST_SUITE_P(
    NamesAtEveryLevel, GlobPatternMatches,
    ::testing::Values(
        GlobCase{"*.tmp", "a.tmp", false, true}, GlobCase{"*.tmp", "deep/down/b.tmp", false, true},
        GlobCase{"*.tmp", "b.tmp.txt", false, false},
        GlobCase{"*.tmp", "x.tmp", true, true},  // a folder of that name too
        GlobCase{"node_modules", "web/node_modules", true, true},
        GlobCase{"cache", "cache", false, true}, GlobCase{"?.o", "a.o", false, true},
        GlobCase{"?.o", "ab.o", false, false}, GlobCase{"a*b*c", "axxbyyc", false, true},
        GlobCase{"a*b*c", "axxbyy", false, false}, GlobCase{"*", "any/thing", false, true},
        GlobCase{"*~", "notes.txt~", false, true},
        GlobCase{".*.swp", "src/.main.c.swp", false, true},
        GlobCase{"a**b", "axb", false, true},  // two stars within a level are one
        GlobCase{"a**b", "a/b", false, false}));

// A trailing "/" limits the pattern to folders but does not anchor it: "cache/" still finds the
// folder "a/b/cache". Only the leading "/" of "/build/" ties it to the root.
INSTANTIATE_TEST_SUITE_P(FoldersOnly, GlobPatternMatches,
                         ::testing::Values(GlobCase{"cache/", "cache", true, true},
                                           GlobCase{"cache/", "cache", false, false},
                                           GlobCase{"cache/", "a/b/cache", true, true},
                                           GlobCase{"cache//", "cache", true, true},
                                           GlobCase{"/build/", "build", true, true},
                                           GlobCase{"/build/", "build", false, false}));

// A pattern with nothing but an optional "/" matches nothing, as the last two rows show, rather
// than everything.
INSTANTIATE_TEST_SUITE_P(
    Anchored, GlobPatternMatches,
    ::testing::Values(GlobCase{"/build", "build", true, true},
                      GlobCase{"/build", "src/build", true, false},
                      GlobCase{"/*.log", "run.log", false, true},
                      GlobCase{"/*.log", "old/run.log", false, false},
                      GlobCase{"doc/tmp", "doc/tmp", true, true},  // a "/" between levels anchors
                      GlobCase{"doc/tmp", "x/doc/tmp", true, false},
                      GlobCase{"doc/*.txt", "doc/a.txt", false, true},
                      GlobCase{"doc/*.txt", "doc/sub/a.txt", false, false},  // "*" stays in a level
                      GlobCase{"doc\\tmp", "doc/tmp", true, true},           // "\" is "/"
                      GlobCase{"", "a", false, false}, GlobCase{"/", "a", true, false}));

INSTANTIATE_TEST_SUITE_P(
    AnyLevels, GlobPatternMatches,
    ::testing::Values(
        GlobCase{"**/cache", "cache", true, true}, GlobCase{"**/cache", "a/b/cache", true, true},
        GlobCase{"**/a/b", "x/a/b", false, true}, GlobCase{"**/a/b", "a/x/b", false, false},
        GlobCase{"logs/**", "logs/today.txt", false, true},
        GlobCase{"logs/**", "logs/2024/01.txt", false, true},
        GlobCase{"logs/**", "logs", true, false},  // what is inside, not the folder
        GlobCase{"a/**/b", "a/b", false, true}, GlobCase{"a/**/b", "a/x/y/b", false, true},
        GlobCase{"a/**/b", "a/x/y/c", false, false}, GlobCase{"a/**/**/b", "a/x/b", false, true},
        GlobCase{"**", "anything/at/all", false, true},
        GlobCase{"/**/*.bak", "x/y.bak", false, true},
        GlobCase{"**/a/**/b", "x/a/y/z/b", false, true},
        GlobCase{"**/a/**/b", "x/b/y/a", false, false}, GlobCase{"a/**/b/**", "a/b/c", false, true},
        GlobCase{"a/**/b/**", "a/x/b", true, false},
        GlobCase{"a/**/b/**/c", "a/b/b/c/c", false, true},
        GlobCase{"a/**/b/c", "a/b/x/b/c", false, true},  // the second "b" is the one
        GlobCase{"a/**/b/c", "a/b/c/b/x", false, false}));

// The "straße" literal is split because a hex escape swallows every hex digit after it: "\x9F"
// followed directly by "e" would be read as one escape too large for a char.
INSTANTIATE_TEST_SUITE_P(
    CaseAsNamesCompare, GlobPatternMatches,
    ::testing::Values(GlobCase{"*.TMP", "a.tmp", false, true},
                      GlobCase{"*.tmp", "A.TMP", false, true},
                      GlobCase{"/Build/", "BUILD", true, true},
                      GlobCase{"\xC3\x84rger*", "\xC3\xA4RGER.txt", false, true},  // Ärger/äRGER
                      GlobCase{"r\xC3\xA9sum\xC3\xA9", "resume", false, false},    // accents kept
                      GlobCase{"?.txt", "\xC3\xA9.txt", false, true},  // "?": one character
                      GlobCase{"stra\xC3\x9F"
                               "e",
                               "STRASSE", false, true}));  // ß folds to ss

TEST(GlobPattern, TellsWhatItTests) {
    EXPECT_TRUE(GlobPattern("cache/").foldersOnly());
    EXPECT_TRUE(GlobPattern(" ").matches(" ", false));  // blanks are the caller's to trim
    EXPECT_TRUE(GlobPattern("//").empty());
}

TEST(GlobPattern, ManyStarsStayQuick) {
    // A walk that backtracks naively would take exponential time over this name.
    const std::string name(200, 'a');
    // No time is measured: a slow walk shows only as a test that does not end. The name holds no
    // "b", so this call must rule out every placing of the stars before it can answer.
    EXPECT_FALSE(matchesLevel("*a*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(matchesLevel("*a*a*a*a*a*a*a*a*a*a*", name));
}

TEST(GlobPattern, ManyAnyLevelsStayQuick) {
    // "a/**/" twelve times, then "b": a walk that tries every split of the path at every
    // "**" would take hours over forty levels.
    std::string pattern;
    for (int i = 0; i < 12; ++i) pattern += "a/**/";
    std::string path = "a";
    // Starting at 1 gives the first "a" plus 39 times "/a", which makes forty levels.
    for (int i = 1; i < 40; ++i) path += "/a";
    EXPECT_FALSE(GlobPattern(pattern + "b").matches(path, false));
    EXPECT_TRUE(GlobPattern(pattern + "b").matches(path + "/b", false));
    // With each "**" standing for no level, thirteen "a" levels would do; the path has forty, so
    // the "**" levels absorb the other 27.
    EXPECT_TRUE(GlobPattern(pattern + "a").matches(path, false));
}

}  // namespace
}  // namespace dorvan
