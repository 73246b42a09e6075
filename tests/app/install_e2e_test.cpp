// `cmake --install` of the build into a temporary prefix: the files it lays out, and a run
// of the installed program that keeps its settings and log in the user's folders, never in
// its bin/ folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace dorvan::testkit {
namespace {

using Lines = std::vector<std::string>;

constexpr std::time_t kOld = 1500000000;

// Each test gets a fresh install under dir/prefix/, while the copy that ProgramCopy puts in bin/
// stays next to it, so a test can run the installed program and the portable one in turn.
class Installed : public ProgramCopy {
  protected:
    void SetUp() override {
        ProgramCopy::SetUp();
        // GTEST_SKIP in the base class leaves only the base SetUp, so without this check the
        // install would go on with an empty binary().
        if (IsSkipped()) return;
        // The program sits at the top of its build folder.
        const std::string build = binary().substr(0, binary().rfind('/'));
        // The extra desktop files are expected exactly when the build's own cache says it was
        // configured with Qt.
        m_withQt = contains(readFile(build + "/CMakeCache.txt"), "DORVAN_WITH_QT:BOOL=ON");
        const std::string command = "cmake --install '" + build + "' --prefix '" + prefix() +
                                    "' >'" + dir / "out/install.txt" + "' 2>&1";
        // A fatal failure in SetUp keeps the test body from running, so no test looks at a
        // half-laid-out prefix.
        ASSERT_EQ(shell(command), 0) << readFile(dir / "out/install.txt");
    }

    static bool contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    std::string prefix(const std::string& name = "") const { return dir / ("prefix/" + name); }

    bool m_withQt = false;
};

TEST_F(Installed, TheInstallLaysOutTheProgramAndItsFiles) {
    // The console program's files; with Qt it is dorvan-cli, beside the window's dorvan.
    Lines expected = {
        "bin/dorvan",
        "lib/systemd/user/dorvan@.service",
        "lib/systemd/user/dorvan@.timer",
        "share/bash-completion/completions/dorvan",
        "share/doc/dorvan-cli/changelog.gz",
        "share/doc/dorvan-cli/copyright",
        "share/man/man1/dorvan.1.gz",
    };
    if (m_withQt) {
        for (const char* file : {"bin/dorvan-cli", "share/bash-completion/completions/dorvan-cli",
                                 "share/man/man1/dorvan-cli.1.gz", "share/doc/dorvan/changelog.gz",
                                 "share/doc/dorvan/copyright"})
            expected.push_back(file);
        expected.push_back("share/applications/dorvan.desktop");
        for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"})
            expected.push_back(std::string("share/icons/hicolor/") + size + "x" + size +
                               "/apps/dorvan.png");
        expected.push_back("share/mime/packages/dorvan.xml");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listTree(prefix()), expected);
    EXPECT_TRUE(contains(readFile(prefix("share/doc/dorvan-cli/copyright")), "MIT"));
    if (m_withQt) {
        const std::string desktop = readFile(prefix("share/applications/dorvan.desktop"));
        EXPECT_TRUE(contains(desktop, "\nExec=dorvan %f\n")) << desktop;
        EXPECT_TRUE(contains(desktop, "\nMimeType=application/x-dorvane-set;\n")) << desktop;
        EXPECT_TRUE(contains(readFile(prefix("share/mime/packages/dorvan.xml")),
                             "<glob pattern=\"*.dvk\"/>"));
        if (shell("command -v desktop-file-validate >/dev/null") == 0) {
            EXPECT_EQ(shell("desktop-file-validate '" +
                            prefix("share/applications/dorvan.desktop") + "'"),
                      0);
        }
    }
}

TEST_F(Installed, ARunKeepsItsSettingsAndLogInTheUsersFolders) {
    makeTree(data("src/"), {{"a.txt", "1234", kOld}});
    setFile();
    const Lines installed = listTree(prefix("bin/"));
    // The console program keeps the same settings and log as the window's.
    Lines programs{"dorvan"};
    if (m_withQt) programs.push_back("dorvan-cli");
    for (const std::string& name : programs) {
        SCOPED_TRACE(name);
        const ProgramRun r = run("B set.dvk", "", "'" + prefix("bin/" + name) + "'");

        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(listTree(data("dst/")), Lines{"a.txt"});
        EXPECT_EQ(listTree(prefix("bin/")), installed);
        EXPECT_EQ(listTree(dir / "home/cfg/"), Lines{"dorvan/dorvan.ini"});
        const std::string settings = readFile(dir / "home/cfg/dorvan/dorvan.ini");
        EXPECT_FALSE(contains(settings, "log=")) << settings;
        const Lines log = readLogMessages(dir / "home/state/dorvan/dorvan.log");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "begin Dorvane (DORVAN) Ver. 2.0");
        EXPECT_EQ(log.back(), "end Dorvane (DORVAN) Ver. 2.0");
    }
    // The copy beside the set file is portable and keeps the rule of before.
    EXPECT_EQ(run("B set.dvk").status, 0);
    EXPECT_TRUE(exists(bin("dorvan.ini")));
    EXPECT_TRUE(exists(bin("dorvan.log")));
}

}  // namespace
}  // namespace dorvan::testkit
