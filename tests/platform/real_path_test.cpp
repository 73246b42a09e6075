/*
 * Checks that paths are turned into their real form, through links and past missing levels, and
 * that containment goes by whole path components.
 */
#include "platform/real_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::makeDirs;
using testkit::TempDir;

// Gives the expected values their real form, as the temporary folder may itself lie behind a link.
// realpath allocates its result when given a null buffer, hence the free; a failure gives an empty
// string.
std::string real(const std::string& path) {
    char* r = ::realpath(path.c_str(), nullptr);
    std::string out = r ? r : "";
    std::free(r);
    return out;
}

// In alias/new/../docs/./x the missing level new is cancelled by the .. after it, which leaves
// docs/x below the link's target.
TEST(RealPath, ResolvesLinksAndLevelsThatDoNotExistYet) {
    TempDir dir;
    makeDirs(dir / "d/docs");
    ASSERT_EQ(::symlink((dir / "d").c_str(), (dir / "alias").c_str()), 0);
    const std::string d = real(dir / "d");
    struct Case {
        std::string path, expected;
    } cases[] = {
        {dir / "d/docs/", d + "/docs"},
        {dir / "alias/docs", d + "/docs"},
        {dir / "alias/new/deeper/", d + "/new/deeper"},
        {dir / "alias/new/../docs/./x", d + "/docs/x"},
        {dir / "d/docs/../../d", d},
    };
    for (const Case& c : cases) EXPECT_EQ(realPathOf(c.path), c.expected) << c.path;
    ConfinedDir folder;
    ASSERT_EQ(ConfinedDir::openRoot(dir / "alias/docs", folder), 0);
    EXPECT_EQ(realPathOf(folder), d + "/docs");
}

// A plain prefix test would put /docs within /d.
TEST(RealPath, LiesWithinIsBelowOrTheSameNeverAPrefixOfAName) {
    EXPECT_TRUE(liesWithin("/d/docs", "/d"));
    EXPECT_TRUE(liesWithin("/d", "/d"));
    EXPECT_TRUE(liesWithin("/d", "/"));
    EXPECT_FALSE(liesWithin("/docs", "/d"));
    EXPECT_FALSE(liesWithin("/d", "/d/docs"));
    EXPECT_FALSE(liesWithin("", "/d"));
}

}  // namespace
}  // namespace dorvan::platform
