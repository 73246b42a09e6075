#include "engine/exclusion_rules.h"

#include <gtest/gtest.h>

namespace dorvan {
namespace {

TEST(ExclusionRules, RulesTextsSplitAndJoin) {
    // Five parts lie between the semicolons; blanks around them go and the two empty ones vanish,
    // leaving three.
    EXPECT_EQ(splitRules(" *.tmp ;; cache/;/build/ ;"),
              (std::vector<std::string>{"*.tmp", "cache/", "/build/"}));
    EXPECT_TRUE(splitRules("").empty());
    EXPECT_EQ(joinRules({"*.tmp", "  ", " cache/ "}), "*.tmp;cache/");
}

struct ListedCase {
    const char* rules;
    const char* name;  // a listing name
    bool excluded;
};

class ExcludesListed : public ::testing::TestWithParam<ListedCase> {};

TEST_P(ExcludesListed, ByItselfOrByAFolderItLiesIn) {
    const ListedCase& c = GetParam();
    ExclusionRules rules;
    rules.addRules(c.rules);
    EXPECT_EQ(rules.excludesListed(c.name), c.excluded) << c.rules << " / " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExcludesListed,
    ::testing::Values(ListedCase{"", "a.tmp", false}, ListedCase{"*.tmp", "a.tmp", true},
                      ListedCase{"*.tmp", "sub\\A.TMP", true},
                      ListedCase{"cache/", "cache", false},  // a file, not the folder
                      ListedCase{"cache/", "x\\cache\\data.bin", true},
                      ListedCase{"/build/", "build\\out\\a.o", true},
                      ListedCase{"/build/", "src\\build\\a.o", false},
                      ListedCase{"node_modules/;*.o", "web\\node_modules\\x\\i.js", true},
                      ListedCase{"logs/**", "logs\\a.txt", true},
                      ListedCase{"*.tmp;cache/", "keep.txt", false},
                      // A "\" within a file's own name is listed as "/": still one level.
                      ListedCase{"a", "a/b.txt", false}, ListedCase{"a\\b*", "a/b.txt", false},
                      ListedCase{"*.txt", "x\\a/b.txt", true},
                      // "!" brings back what an earlier rule left out; the last match decides.
                      ListedCase{"*.txt;!keep.txt", "keep.txt", false},
                      ListedCase{"*.txt;!keep.txt", "sub\\KEEP.TXT", false},
                      ListedCase{"*.txt;!keep.txt", "other.txt", true},
                      ListedCase{"!keep.txt;*.txt", "keep.txt", true},
                      ListedCase{"*.txt;!keep.txt;keep.txt", "keep.txt", true},
                      ListedCase{"!*.txt", "a.txt", false},
                      // Inside a folder left out, nothing comes back (it is not looked into).
                      ListedCase{"cache/;!cache/keep.txt", "cache\\keep.txt", true},
                      ListedCase{"cache/**;!cache/keep.txt", "cache\\keep.txt", false}));

TEST(ExclusionRules, AFoldersOwnRecordIsMatchedAsAFolder) {
    ExclusionRules rules;
    rules.addRules("cache/");
    EXPECT_TRUE(rules.excludesListed("a\\cache", true));
    EXPECT_FALSE(rules.excludesListed("a\\cache", false));
}

// The versions folder itself is listed like any other folder; only its run folders are left
// out: by the program's mark, which the scanner looks for, and below a root other than the
// source's also by a run's name, as a stored listing may name them.
TEST(ExclusionRules, AnEntrysRulesAddToTheCommonOnesAndTheVersionsFolder) {
    Settings settings;
    settings.Exclude = "*.tmp";
    settings.VersionsFolder = "Old/";
    tslot1 entry;
    entry.source = "/home/ann/";
    entry.destination = "/backup/";
    entry.exclude = "cache/";
    const ExclusionRules destination = exclusionRulesOf(settings, entry, "/backup/");
    EXPECT_TRUE(destination.excludesListed("a.tmp"));
    EXPECT_TRUE(destination.excludesListed("cache\\x"));
    EXPECT_TRUE(destination.excludesListed("old\\2024-01-02 030405\\a.txt"));
    EXPECT_FALSE(destination.excludesListed("old\\notes.txt"));
    EXPECT_FALSE(destination.excludesListed("old\\2024-13-02 030405\\a.txt"));
    EXPECT_FALSE(destination.excludesListed("sub\\old\\2024-01-02 030405\\a.txt"));
    EXPECT_TRUE(destination.runFoldersIn("old"));
    const ExclusionRules source = exclusionRulesOf(settings, entry, "/home/ann/");
    EXPECT_FALSE(source.excludesListed("old\\2024-01-02 030405\\a.txt"));
    EXPECT_TRUE(source.runFoldersIn("old"));
}

}  // namespace
}  // namespace dorvan
