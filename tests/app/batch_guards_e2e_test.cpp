// End-to-end runs of the built program in batch mode against what destroys backups: a
// source disk that is not mounted, a plan that deletes most of a destination, two runs on
// one set at once, and a backup disk that was emptied or swapped.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program_fixture.h"
#include "testkit/case_name.h"
#include "testkit/small_disk.h"
#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

using testkit::listedNames;
using testkit::listTree;
using testkit::readFile;
using testkit::writeFile;
using Lines = std::vector<std::string>;

constexpr std::time_t kOld = 1500000000;

class BatchGuards : public testkit::ProgramCopy {
  protected:
    void settings(const std::string& lines) const {
        writeFile(bin("dorvan.ini"), "[COMMON]\r\n" + lines);
    }
    // Files f0.txt .. f<n-1>.txt of one time in the folder below data/.
    void files(const std::string& folder, int n) const {
        for (int k = 0; k < n; ++k)
            writeFile(data(folder + "/f" + std::to_string(k) + ".txt"), "x", kOld);
    }
    void removeFiles(const std::string& folder, int from, int to) const {
        for (int k = from; k < to; ++k)
            ::unlink(data(folder + "/f" + std::to_string(k) + ".txt").c_str());
    }
    // The files the saved set's listing names, in the form listTree gives the destination
    // (an empty folder, as lost+found, is listed too, as a folder).
    Lines listed(const std::string& set) const {
        Lines names = testkit::listedFileNames(readFile(set));
        for (std::string& name : names)
            for (char& c : name)
                if (c == '\\') c = '/';
        return names;
    }
};

// ---- a source disk that is not mounted ----------------------------------------------------

struct UnmountedCase {
    const char* what;
    bool realDisk;  // a tmpfs mounted and unmounted; else the folder is emptied
};

class UnmountedSource : public BatchGuards, public ::testing::WithParamInterface<UnmountedCase> {};

TEST_P(UnmountedSource, LeavesTheBackupWholeAndExitsOne) {
    if (GetParam().realDisk && !testkit::canMount()) GTEST_SKIP() << "cannot mount a tmpfs here";
    settings("ExistFile=2\r\n");
    const std::string set = setFile();
    {
        std::optional<testkit::SmallDisk> disk;
        if (GetParam().realDisk) {
            disk.emplace(data("src"), "1m");
            ASSERT_TRUE(disk->mounted());
        }
        files("src", 6);
        ASSERT_EQ(run("S set.dvk").status, 0);
        ASSERT_EQ(listTree(data("dst/")).size(), 6u);
        // The disk goes at the end of this block; a plain folder is emptied instead.
        if (!disk) removeFiles("src", 0, 6);
    }
    ASSERT_EQ(listTree(data("src/")), Lines{});
    const std::string saved = readFile(set);

    const testkit::ProgramRun r = run("S set.dvk");

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("holds no file while 6 are listed for " + data("dst/") +
                         ": is its disk mounted?"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(listTree(data("dst/")).size(), 6u);
    EXPECT_EQ(readFile(set), saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnmountedSource,
                         ::testing::Values(UnmountedCase{"an empty folder", false},
                                           UnmountedCase{"a tmpfs unmounted", true}),
                         testkit::caseName<UnmountedCase>);

// ---- a plan that deletes most of a destination --------------------------------------------

TEST_F(BatchGuards, ABigDeletionIsRefusedUnlessMaxDeleteAllowsIt) {
    settings("ExistFile=2\r\n");
    const std::string set = setFile();
    files("src", 20);
    ASSERT_EQ(run("B set.dvk").status, 0);
    removeFiles("src", 0, 15);

    const testkit::ProgramRun refused = run("S set.dvk");

    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find("Synchronize would delete 15 of the 20 files listed for " +
                               data("dst/") + ", more than the 50% that MaxDelete allows"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(listTree(data("dst/")).size(), 20u);
    EXPECT_EQ(listed(set).size(), 20u);

    settings("ExistFile=2\r\nMaxDelete=100\r\n");
    const testkit::ProgramRun allowed = run("S set.dvk");

    EXPECT_EQ(allowed.status, 0) << allowed.err;
    EXPECT_EQ(listTree(data("dst/")), listTree(data("src/")));
    EXPECT_EQ(listed(set), listTree(data("dst/")));
}

// ---- two runs on one set at once ----------------------------------------------------------

// The first run is held at a question it asks on a terminal (script gives it one) while it
// holds the set; the second one starts meanwhile.
TEST_F(BatchGuards, TwoRunsOnOneSetAtOnceOneRefusesAndTheSetListsTheDisk) {
    if (testkit::shell("command -v script >/dev/null") != 0) GTEST_SKIP() << "script is needed";
    settings("ExistFile=0\r\n");
    const std::string set = setFile();
    files("src", 30);
    ASSERT_EQ(run("B set.dvk").status, 0);
    removeFiles("src", 0, 1);  // one file left on the destination only: the question

    const std::string answers = dir / "out/answers";
    const std::string screen = dir / "out/screen.txt";
    ASSERT_EQ(::mkfifo(answers.c_str(), 0600), 0);
    const std::string first = "cd '" + bin() + "' && exec script -qfec \"" + environment() +
                              "./dorvan S set.dvk\" /dev/null <'" + answers + "' >'" + screen +
                              "' 2>&1";
    const pid_t runner = ::fork();
    if (runner == 0) {
        ::execl("/bin/sh", "sh", "-c", first.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The first run's end of the pipe opens once its shell is there.
    int keyboard = -1;
    for (int i = 0; i < 2400 && keyboard < 0; ++i) {
        keyboard = ::open(answers.c_str(), O_WRONLY | O_NONBLOCK);
        if (keyboard < 0 && ::waitpid(runner, nullptr, WNOHANG) != 0) break;
        if (keyboard < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GE(keyboard, 0) << readFile(screen);
    ::fcntl(keyboard, F_SETFL, 0);
    // Waits for the question, which the first run asks while it holds the set.
    bool asked = false;
    for (int i = 0; i < 2400 && !asked; ++i) {
        asked = readFile(screen).find("1, 2 or 3?") != std::string::npos;
        if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    const testkit::ProgramRun second = run("S set.dvk");

    // "2" is Delete.
    EXPECT_EQ(::write(keyboard, "2\n", 2), 2);
    ::close(keyboard);
    int status = 0;
    ::waitpid(runner, &status, 0);
    ASSERT_TRUE(asked) << readFile(screen);
    EXPECT_EQ(second.status, 4) << second.err;
    EXPECT_NE(second.err.find("set.dvk is in use by another Dorvane run"), std::string::npos)
        << second.err;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(screen);
    EXPECT_EQ(listTree(data("dst/")).size(), 29u);
    EXPECT_EQ(listed(set), listTree(data("dst/")));
}

// ---- a backup disk that was emptied or swapped ---------------------------------------------

struct LostCase {
    const char* what;
    const char* empty;  // the shell command that empties the destination
};

class LostBackup : public BatchGuards, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostBackup, IsFilledAgainByTheNextBackup) {
    const std::string set = setFile();
    files("src", 4);
    writeFile(data("src/sub/deep.txt"), "d", kOld);
    ASSERT_EQ(run("B set.dvk").status, 0);
    ASSERT_EQ(testkit::shell("cd '" + data() + "' && " + GetParam().empty), 0);

    const testkit::ProgramRun r = run("B set.dvk");

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listTree(data("dst/")), listTree(data("src/")));
    EXPECT_EQ(listed(set), listTree(data("dst/")));
}

INSTANTIATE_TEST_SUITE_P(Cases, LostBackup,
                         ::testing::Values(LostCase{"emptied",
                                                    "rm -rf dst/* && mkdir dst/lost+found"}),
                         testkit::caseName<LostCase>);

}  // namespace
}  // namespace dorvan
