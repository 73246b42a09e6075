/*
 * Checks what the program learns from its surroundings: its own path, whether a folder can be
 * written to, the user's settings and state folders, and the working directory. Paths that vary
 * between machines are compared with what realpath gives, while the XDG and HOME variables are set
 * to fixed values. The read-only folder is tried as an unprivileged user, because root is not held
 * back by mode bits.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "testkit/run_unprivileged.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::ScopedEnv;
using testkit::TempDir;

bool emptyDirectory(const std::string& path) {
    return std::filesystem::is_empty(std::filesystem::path(path));
}

TEST(SystemInfo, PlatformCanCopyAccessRightsAndNeedsNoPrivileges) {
    EXPECT_EQ(GetPlatformId(), 2);
    EXPECT_EQ(EnablePrivileges(), 0);
}

TEST(SystemInfo, ExecutablePathIsThisProgram) {
    const std::string path = executablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // Ties the test to the name of its own binary, so renaming the build target breaks it.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "platform_tests");
    char resolved[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", resolved), nullptr);
    EXPECT_EQ(path, resolved);
}

TEST(SystemInfo, DirectoryWritableMakesNoLastingFile) {
    TempDir tmp;
    EXPECT_TRUE(directoryWritable(tmp.path()));
    std::string noSlash = tmp.path();
    noSlash.pop_back();
    EXPECT_TRUE(directoryWritable(noSlash));
    // Has to come before the file below is written: it shows that the calls above left nothing
    // behind.
    EXPECT_TRUE(emptyDirectory(tmp.path()));
    EXPECT_FALSE(directoryWritable(tmp / "missing/"));
    testkit::writeFile(tmp / "file", "x");
    EXPECT_FALSE(directoryWritable(tmp / "file"));
}

TEST(SystemInfo, DirectoryWritableSeesAReadOnlyDirectory) {
    TempDir tmp;
    const std::string dir = tmp / "locked/";
    testkit::makeDirs(dir);
    // The other user must be able to pass through the parent, or the 0 below would come from there
    // and not from the mode 0555.
    testkit::openUp(tmp.path(), 0755);
    chmod(dir.c_str(), 0555);
    const int result = testkit::runUnprivileged([&] { return directoryWritable(dir) ? 1 : 0; });
    EXPECT_EQ(result, 0);
    chmod(dir.c_str(), 0777);
    // With only the mode changed the same user gets a yes, so the refusal above was due to the
    // mode.
    EXPECT_EQ(testkit::runUnprivileged([&] { return directoryWritable(dir) ? 1 : 0; }), 1);
    chmod(dir.c_str(), 0755);
    EXPECT_TRUE(emptyDirectory(dir));
}

TEST(SystemInfo, UserConfigDirectoryPrefersXdgConfigHome) {
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/x/conf");
        EXPECT_EQ(userConfigDirectory(), "/x/conf/dorvan/");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/x/conf/");
        EXPECT_EQ(userConfigDirectory(), "/x/conf/dorvan/");
    }
    ScopedEnv home("HOME", "/home/ann");
    // The cast gives the list one element type, as nullptr alone would not fit with the string
    // literals. An XDG path that is unset, empty or relative counts as not set.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/conf"}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(userConfigDirectory(), "/home/ann/.config/dorvan/")
            << (ignored ? ignored : "unset");
    }
}

TEST(SystemInfo, UserConfigDirectoryWithoutHomeUsesThePasswordEntry) {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    const std::string dir = userConfigDirectory();
    EXPECT_EQ(dir.front(), '/') << dir;
    // The home folder differs between machines, so only the ending is fixed: "/.config/dorvan/"
    // has 16 characters.
    EXPECT_EQ(dir.substr(dir.size() - 16), "/.config/dorvan/") << dir;
}

TEST(SystemInfo, UserStateDirectoryPrefersXdgStateHome) {
    ScopedEnv home("HOME", "/home/ann");
    const struct {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/x/state", "/x/state/dorvan/"},
        {"/x/state/", "/x/state/dorvan/"},
        {nullptr, "/home/ann/.local/state/dorvan/"},
        {"", "/home/ann/.local/state/dorvan/"},
        {"relative/state", "/home/ann/.local/state/dorvan/"},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_STATE_HOME", c.xdg);
        EXPECT_EQ(userStateDirectory(), c.expected) << (c.xdg ? c.xdg : "unset");
    }
}

TEST(SystemInfo, CurrentDirectoryIsTheWorkingDirectory) {
    TempDir tmp;
    const std::string before = currentDirectory();
    ASSERT_FALSE(before.empty());
    std::string deep = tmp.path();
    // 30 names of 29 characters add 870 to the path, more than a small fixed buffer would hold.
    for (int i = 0; i < 30; ++i) deep += "a rather long directory name/";
    testkit::makeDirs(deep);
    ASSERT_EQ(chdir(deep.c_str()), 0);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(".", resolved), nullptr);
    EXPECT_EQ(currentDirectory(), resolved);
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow and before the folder goes away.
    ASSERT_EQ(chdir(before.c_str()), 0);
    EXPECT_EQ(currentDirectory(), before);
}

}  // namespace
}  // namespace dorvan::platform
