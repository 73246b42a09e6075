/*
 * Checks that window numbers and recent files survive in the settings file, by writing through one
 * SettingsFile and reading through a second one on the same path, which does not share the first
 * one's memory.
 */
#include "ui/window_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

TEST(WindowMemory, NumbersAreKeptAndABadValueGivesNone) {
    testkit::TempDir dir;
    SettingsFile file(dir / "dorvan.ini");
    EXPECT_TRUE(rememberedNumbers(file, "Main").empty());
    EXPECT_EQ(rememberNumbers(file, "Main", {238, 144, 563, 477}), 0);
    EXPECT_EQ(rememberedNumbers(SettingsFile(dir / "dorvan.ini"), "Main"),
              (std::vector<int>{238, 144, 563, 477}));
    // An empty item, a letter or a trailing comma voids the whole list, not just the bad item.
    for (const char* bad : {"1,,2", "a,b", "1,2,"}) {
        file.writeString(kWindowSection, "Main", bad);
        EXPECT_TRUE(rememberedNumbers(file, "Main").empty()) << bad;
    }
}

TEST(WindowMemory, RecentFilesKeepTheLastEightNewestFirst) {
    testkit::TempDir dir;
    testkit::writeFile(dir / "dorvan.ini", "[COMMON]\r\nShowErrors=1\r\n");
    SettingsFile file(dir / "dorvan.ini");
    // Ten files leave 10 down to 3; naming 5 again moves it to the front instead of adding a
    // second copy, so 3 is still kept.
    for (int i = 1; i <= 10; ++i) rememberRecent(file, "/sets/" + std::to_string(i) + ".dvk");
    rememberRecent(file, "/sets/5.dvk");
    const std::vector<std::string> expected = {"/sets/5.dvk", "/sets/10.dvk", "/sets/9.dvk",
                                               "/sets/8.dvk", "/sets/7.dvk",  "/sets/6.dvk",
                                               "/sets/4.dvk", "/sets/3.dvk"};
    EXPECT_EQ(recentFiles(SettingsFile(dir / "dorvan.ini")), expected);
    // The settings of COMMON stay as they were.
    EXPECT_EQ(testkit::readFile(dir / "dorvan.ini").rfind("[COMMON]\r\nShowErrors=1\r\n", 0), 0u);
}

}  // namespace
}  // namespace dorvan
