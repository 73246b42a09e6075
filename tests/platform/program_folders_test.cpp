/*
 * Checks how the program tells an installed copy from a portable one, and which folders for
 * settings and logs follow from that. The trees are built in temporary folders, and the XDG
 * variables that a test sets point into the same tree.
 */
#include "platform/program_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/scoped_env.h"
#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::ScopedEnv;
using testkit::TempDir;

// One installed file is enough, but it must lie in share/ next to a folder named bin: build/ with
// share/ beside it fails on its name, usr/bin/share on its place.
TEST(ProgramFolders, AnInstallIsABinFolderWithTheInstalledFilesBesideIt) {
    const struct {
        const char* exeDir;
        std::vector<std::string> files;  // below the temporary folder
        bool installed;
    } cases[] = {
        {"usr/bin/", {"usr/share/bash-completion/completions/dorvan"}, true},
        {"usr/bin/", {"usr/share/man/man1/dorvan.1.gz"}, true},
        {"usr/bin/", {"usr/share/man/man1/dorvan.1"}, true},
        {"usr/bin/", {"usr/share/applications/dorvan.desktop"}, true},
        {"usr/bin/", {"usr/share/mime/packages/dorvan.xml"}, true},
        {"usr/bin", {"usr/share/bash-completion/completions/dorvan"}, true},
        // A bin/ folder alone is not an install (a copy put into ~/bin, the tests' copies).
        {"usr/bin/", {}, false},
        {"usr/bin/", {"usr/share/man/man1/other.1.gz", "usr/share/dorvan.txt"}, false},
        // The installed files belong beside bin/, not elsewhere.
        {"usr/tools/", {"usr/share/bash-completion/completions/dorvan"}, false},
        {"usr/bin/", {"usr/bin/share/bash-completion/completions/dorvan"}, false},
        {"build/", {"share/bash-completion/completions/dorvan"}, false},
    };
    // Each row gets a folder of its own, since an installed file left by an earlier row could turn
    // a false row true.
    for (const auto& c : cases) {
        TempDir dir;
        for (const std::string& file : c.files) testkit::writeFile(dir / file, "");
        testkit::makeDirs(dir / c.exeDir);
        EXPECT_EQ(isInstalledLayout(dir / c.exeDir), c.installed)
            << c.exeDir << " with " << (c.files.empty() ? "nothing" : c.files.front());
    }
}

TEST(ProgramFolders, AnInstalledProgramUsesTheUsersFolders) {
    TempDir dir;
    testkit::writeFile(dir / "prefix/share/bash-completion/completions/dorvan", "");
    testkit::makeDirs(dir / "prefix/bin");
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "cfg").c_str());
    ScopedEnv state("XDG_STATE_HOME", (dir / "state").c_str());

    // No program file exists in bin; the answer comes from the path and the files beside the
    // folder. The call also creates both folders, as the checks below show.
    const ProgramFolders folders = programFolders(dir / "prefix/bin/dorvan");

    EXPECT_TRUE(folders.installed);
    EXPECT_EQ(folders.settingsDir, dir / "cfg/dorvan/");
    EXPECT_EQ(folders.logDir, dir / "state/dorvan/");
    EXPECT_TRUE(testkit::exists(dir / "cfg/dorvan"));
    EXPECT_TRUE(testkit::exists(dir / "state/dorvan"));
    EXPECT_EQ(testkit::listTree(dir / "prefix/bin/"), std::vector<std::string>{});
}

TEST(ProgramFolders, APortableProgramKeepsBothBesideItself) {
    TempDir dir;
    testkit::makeDirs(dir / "stick/bin");
    // The test does not create this folder, so the last check would notice a settings folder made
    // there despite the portable layout.
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "cfg").c_str());

    const ProgramFolders folders = programFolders(dir / "stick/bin/dorvan");

    EXPECT_FALSE(folders.installed);
    EXPECT_EQ(folders.settingsDir, dir / "stick/bin/");
    EXPECT_EQ(folders.logDir, dir / "stick/bin/");
    EXPECT_FALSE(testkit::exists(dir / "cfg"));
}

}  // namespace
}  // namespace dorvan::platform
