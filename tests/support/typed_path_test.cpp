/*
 * Checks that resolveTypedPath puts the home folder in place of a leading ~, lets absolute and
 * empty text through, and refuses a relative path while still handing back the text as typed.
 */
#include "support/typed_path.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/system_info.h"

namespace dorvan {
namespace {

TEST(TypedPath, TildeIsTheHomeFolderAndARelativePathIsRefused) {
    const std::string home = platform::homeDirectory();
    // With an empty home the first case would expect "/bkp", so the test stops here instead.
    ASSERT_FALSE(home.empty());
    const struct {
        std::string typed;
        std::string path;
        bool refused;
    } cases[] = {
        {"~/bkp", home + "/bkp", false},
        {"/srv/backup", "/srv/backup", false},
        {"", "", false},
        {"bkp", "bkp", true},
        {"./bkp", "./bkp", true},
    };
    for (const auto& c : cases) {
        const TypedPath p = resolveTypedPath(c.typed);
        EXPECT_EQ(p.path, c.path) << c.typed;
        EXPECT_EQ(p.refused(), c.refused) << c.typed;
    }
    EXPECT_EQ(resolveTypedPath("bkp").error,
              "\"bkp\" is not a full path: begin it with /, or with ~ for your home folder");
}

}  // namespace
}  // namespace dorvan
