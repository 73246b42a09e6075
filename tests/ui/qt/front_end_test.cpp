// The program started with a display that cannot be opened (a stale DISPLAY, a stopped X
// server): it must not abort, but go on as it does without a display.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "setfile/session.h"
#include "setfile/set_file.h"
#include "testkit/temp_tree.h"
#include "ui/qt/program_icon.h"
#include "ui/qt/qt_port.h"

namespace dorvan::testkit {
namespace {

// A display number that no X server on this machine uses.
std::string unusedDisplay() {
    for (int n = 1500;; ++n) {
        const std::string number = std::to_string(n);
        if (!exists("/tmp/.X11-unix/X" + number) && !exists("/tmp/.X" + number + "-lock"))
            return ":" + number;
    }
}

class DeadDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* binary = std::getenv("DORVAN_BINARY");
        if (!binary || !*binary) GTEST_SKIP() << "DORVAN_BINARY is not set";
        makeDirs(dir / "bin");
        std::filesystem::copy_file(binary, dir / "bin/dorvan");
        chmod((dir / "bin/dorvan").c_str(), 0755);
    }

    // The exit status, with standard error in err.
    int run(const std::string& args) {
        const std::string command =
            "cd '" + dir.path() +
            "' && env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=" + unusedDisplay() +
            " HOME='" + dir.path() + "' timeout 120 bin/dorvan " + args +
            " </dev/null >/dev/null 2>err.txt";
        const int status = shell(command);
        err = readFile(dir / "err.txt");
        return status;
    }

    TempDir dir;
    std::string err;
};

TEST_F(DeadDisplay, StartingWithoutArgumentsSaysSoAndExitsWithTwo) {
    EXPECT_EQ(run(""), 2) << err;
    EXPECT_NE(err.find("cannot be shown"), std::string::npos) << err;
    EXPECT_NE(readFile(dir / "bin/dorvan.log").find("end Dorvane (DORVAN) Ver. 2.0"),
              std::string::npos);
}

TEST_F(DeadDisplay, ABatchRunGoesOnInTheTerminal) {
    makeTree(dir / "src/", {{"a.txt", "a"}});
    makeDirs(dir / "dst");
    qt::QtPort port;
    Session scratch(port);
    scratch.BackupSet.add(dir / "src/", dir / "src/", dir / "dst/", "", false);
    ASSERT_EQ(WriteSetFile(scratch, dir / "set.dvk"), 0);
    EXPECT_EQ(run("B '" + dir / "set.dvk" + "'"), 0) << err;
    EXPECT_TRUE(exists(dir / "dst/a.txt")) << err;
}

}  // namespace
}  // namespace dorvan::testkit

namespace dorvan::qt {
namespace {

TEST(ProgramIcon, HasEveryHicolorSize) {
    const QList<QSize> sizes = programIcon().availableSizes();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

}  // namespace
}  // namespace dorvan::qt
