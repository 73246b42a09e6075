/*
 * Checks the path helpers as pure text functions; no file is touched. Names in listings separate
 * folders with a backslash and native paths with a slash, and the conversion swaps the two
 * characters. The other helpers work on native text alone, where a backslash is an ordinary
 * character of a name. Most of the checks are tables that pair an input with its exact result,
 * with the empty string among the inputs.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvan::platform {
namespace {

// One name in both spellings; each row is checked in both directions, so it has to be reversible.
struct NameCase {
    const char* listing;
    const char* native;
};

class ConvertsNames : public ::testing::TestWithParam<NameCase> {};

// Swapping both characters, not just turning backslashes into slashes, is what makes the way back
// exact: "odd/dir\in/side" becomes "odd\dir/in\side", and the same swap restores it. A one-way
// replacement would merge the two characters and lose which was the separator.
TEST_P(ConvertsNames, BothWays) {
    const NameCase& c = GetParam();
    EXPECT_EQ(toNativeName(c.listing), c.native);
    EXPECT_EQ(toListingName(c.native), c.listing);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConvertsNames,
    ::testing::Values(NameCase{"", ""}, NameCase{"file.txt", "file.txt"},
                      NameCase{"sub\\file.txt", "sub/file.txt"}, NameCase{"a\\b\\c\\d", "a/b/c/d"},
                      NameCase{"dir\\", "dir/"},
                      NameCase{"\xC3\xA4\\\xC3\xB6.txt", "\xC3\xA4/\xC3\xB6.txt"},
                      // A "\\" within a file's own name is held as "/" in a listing name.
                      NameCase{"back/slash", "back\\slash"},
                      NameCase{"odd/dir\\in/side", "odd\\dir/in\\side"}));

// The root is native text and the name is listing text, so only the name is converted before the
// two are put together.
TEST(Paths, JoinNativePutsRootAndNameTogetherDirectly) {
    EXPECT_EQ(joinNative("/d/", "a\\b"), "/d/a/b");
    EXPECT_EQ(joinNative("/d/", "file.txt"), "/d/file.txt");
    EXPECT_EQ(joinNative("/", "x\\y.txt"), "/x/y.txt");
    // No separator is added or folded: the root is expected to end with one.
    EXPECT_EQ(joinNative("/d", "x"), "/dx");
    EXPECT_EQ(joinNative("/d/", ""), "/d/");
    // The root keeps its own text; only the name's separators change.
    EXPECT_EQ(joinNative("/we\\ird/", "a\\b"), "/we\\ird/a/b");
    // Both characters occur in one name: the backslash becomes the separator and the slash becomes
    // a backslash within the file name "b\c".
    EXPECT_EQ(joinNative("/d/", "a\\b/c"), "/d/a/b\\c");
}

// The directory keeps its closing separator, so the two parts can be put together again without
// adding one.
struct SplitCase {
    const char* path;
    const char* directory;
    const char* file;
};

class SplitsPaths : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitsPaths, IntoDirectoryAndFileName) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(directoryPart(c.path), c.directory);
    EXPECT_EQ(fileNamePart(c.path), c.file);
    // Nothing may be lost or doubled by the split: "/home/ann/data/" plus "x.txt" is the path
    // again, and for a path that ends in a separator the file part is empty.
    EXPECT_EQ(directoryPart(c.path) + fileNamePart(c.path), c.path);
}

INSTANTIATE_TEST_SUITE_P(Paths, SplitsPaths,
                         ::testing::Values(SplitCase{"/home/ann/data/x.txt", "/home/ann/data/",
                                                     "x.txt"},
                                           SplitCase{"/home/ann/data/", "/home/ann/data/", ""},
                                           SplitCase{"/x", "/", "x"}, SplitCase{"/", "/", ""},
                                           SplitCase{"x.txt", "", "x.txt"}, SplitCase{"", "", ""},
                                           SplitCase{"rel/dir/f", "rel/dir/", "f"},
                                           // a backslash is part of a native name
                                           SplitCase{"/d/a\\b", "/d/", "a\\b"}));

TEST(Paths, TrailingSeparator) {
    EXPECT_TRUE(endsWithSeparator("/d/"));
    EXPECT_TRUE(endsWithSeparator("/"));
    EXPECT_FALSE(endsWithSeparator("/d"));
    EXPECT_FALSE(endsWithSeparator(""));
    // A backslash at the end is part of the name, not a separator.
    EXPECT_FALSE(endsWithSeparator("d\\"));

    EXPECT_EQ(withTrailingSeparator("/d"), "/d/");
    EXPECT_EQ(withTrailingSeparator("/d/"), "/d/");
    EXPECT_EQ(withTrailingSeparator("/"), "/");
    // Empty stays empty. Adding a separator would turn "no path" into "/", the root of the file
    // system.
    EXPECT_EQ(withTrailingSeparator(""), "");
    EXPECT_EQ(withTrailingSeparator("rel"), "rel/");
}

// A tilde counts only at the very start, and only alone or before a slash. The home folder may end
// with a separator or not: "~/bkp" gives "/home/ann/bkp" for both "/home/ann" and "/home/ann/",
// and "/bkp" for the home "/".
TEST(Paths, HomeAndFullPaths) {
    const struct {
        const char* typed;
        const char* home;
        const char* expanded;
        bool full;
    } cases[] = {
        {"~", "/home/ann", "/home/ann", true},
        {"~/", "/home/ann", "/home/ann/", true},
        {"~/bkp", "/home/ann", "/home/ann/bkp", true},
        {"~/bkp", "/home/ann/", "/home/ann/bkp", true},
        {"~/bkp", "/", "/bkp", true},
        {"~ann/bkp", "/home/ann", "~ann/bkp", false},  // another user's home is not guessed
        {"a/~/b", "/home/ann", "a/~/b", false},
        {"/srv/~x", "/home/ann", "/srv/~x", true},
        {"bkp", "/home/ann", "bkp", false},
        {"", "/home/ann", "", false},
    };
    // Whether the path is full is judged after the expansion, so "~/bkp" passes while "~ann/bkp",
    // left as typed, does not.
    for (const auto& c : cases) {
        const std::string expanded = expandHome(c.typed, c.home);
        EXPECT_EQ(expanded, c.expanded) << c.typed;
        EXPECT_EQ(isFullPath(expanded), c.full) << c.typed;
    }
}

// The expected halves for a cut at the first separator and for a cut at the last; both cuts share
// one flag, since a path has either both separators or none.
struct RelativeCase {
    const char* path;
    const char* firstHead;
    const char* firstTail;
    const char* lastHead;
    const char* lastTail;
    bool split;
};

class SplitsRelativePaths : public ::testing::TestWithParam<RelativeCase> {};

// Without a separator the whole text lands on opposite sides: "f.txt" is the head of the first
// split but the tail of the last. With "a/b/c" the first split gives "a" and "b/c", the last "a/b"
// and "c".
TEST_P(SplitsRelativePaths, AtTheFirstAndTheLastSeparator) {
    const RelativeCase& c = GetParam();
    const RelativeSplit first = splitFirstLevel(c.path);
    EXPECT_EQ(first.head, c.firstHead);
    EXPECT_EQ(first.tail, c.firstTail);
    EXPECT_EQ(first.split, c.split);
    const RelativeSplit last = splitLastLevel(c.path);
    EXPECT_EQ(last.head, c.lastHead);
    EXPECT_EQ(last.tail, c.lastTail);
    EXPECT_EQ(last.split, c.split);
    // Joining the last split gives the path back.
    if (c.split) {
        EXPECT_EQ(joinRelative(last.head, last.tail), c.path);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SplitsRelativePaths,
                         ::testing::Values(RelativeCase{"", "", "", "", "", false},
                                           RelativeCase{"f.txt", "f.txt", "", "", "f.txt", false},
                                           RelativeCase{"a/f.txt", "a", "f.txt", "a", "f.txt",
                                                        true},
                                           RelativeCase{"a/b/c", "a", "b/c", "a/b", "c", true},
                                           // A "\" is part of a Linux name, no separator.
                                           RelativeCase{"a\\b/c", "a\\b", "c", "a\\b", "c", true}));

TEST(Paths, JoinRelativePutsOneSeparatorBetweenFolderAndName) {
    EXPECT_EQ(joinRelative("sub", "f.txt"), "sub/f.txt");
    EXPECT_EQ(joinRelative("a/b", "c"), "a/b/c");
    // An empty folder means the top level. A separator put in here would make the relative name a
    // full path.
    EXPECT_EQ(joinRelative("", "f.txt"), "f.txt");
}

// Runs of separators at the ends go as a whole, so "//a//" gives "a" and a text of separators
// alone gives an empty one.
TEST(Paths, TrimSeparatorsDropsThemAtBothEndsOnly) {
    EXPECT_EQ(trimSeparators("/a/b/"), "a/b");
    EXPECT_EQ(trimSeparators("//a//"), "a");
    EXPECT_EQ(trimSeparators("a/b"), "a/b");
    EXPECT_EQ(trimSeparators("///"), "");
    EXPECT_EQ(trimSeparators(""), "");
}

}  // namespace
}  // namespace dorvan::platform
