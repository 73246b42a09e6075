// A command asked to stop (Cancel, a signal) ends between two files: what was copied or
// deleted is whole and listed, nothing half written is left, and the totals are logged.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/backup.h"
#include "commands/synchronize.h"
#include "run_fixture.h"

namespace dorvan {
namespace {

using testkit::makeTree;
using testkit::namesOf;
using testkit::readFile;
using Lines = std::vector<std::string>;

class Stop : public ::testing::Test, protected testkit::RunFixture {
  protected:
    static constexpr int kFiles = 200;

    void SetUp() override {
        ts.session.BatchMode = true;
        ts.session.settings.ShowDifference = false;
        entry("src", "dst");
        // More files than the copies made ahead on every helper thread.
        for (int i = 0; i < kFiles; ++i)
            testkit::writeFile(path("src/f" + std::to_string(1000 + i) + ".txt"),
                               std::string(500 + i, 'x'));
    }
    Session& s() { return ts.session; }
};

TEST_F(Stop, ACopyRunStopsBetweenFilesWithEachCopyWholeAndListed) {
    struct Case {
        int stopAfter;  // copied files when the stop is asked for
    };
    // Asked for before the scan, a stop copies nothing at all.
    for (const Case c : {Case{0}, Case{1}, Case{7}}) {
        SCOPED_TRACE(c.stopAfter);
        std::filesystem::remove_all(path("dst"));
        testkit::makeDirs(path("dst"));
        at(0).destList.reset();
        at(0).destListed = false;
        ts.port.stopWhen([&] { return s().totals.CopiedCount >= c.stopAfter; });
        ts.clearLog();

        BackupCommand(s());

        // The copies made ahead and already in place by then count as copied too.
        const Lines copied = tree("dst");
        const int count = static_cast<int>(copied.size());
        if (c.stopAfter == 0) {
            EXPECT_EQ(count, 0);
        }
        EXPECT_GE(count, c.stopAfter);
        EXPECT_LT(count, kFiles);
        for (const std::string& name : copied)
            EXPECT_EQ(readFile(path("dst/" + name)), readFile(path("src/" + name))) << name;
        const Lines listed = at(0).destList ? namesOf(*at(0).destList) : Lines{};
        EXPECT_EQ(listed, copied);
        const Lines totals = ts.logWith("Total: Copied ");
        ASSERT_EQ(totals.size(), 1u);
        EXPECT_EQ(totals[0].rfind("Total: Copied " + std::to_string(count) + " bytes ", 0), 0u)
            << totals[0];
        EXPECT_EQ(s().totals.ErrorCount, 0);
        // The totals tell what was not done.
        const int planned = c.stopAfter == 0 ? 0 : kFiles;
        EXPECT_EQ(ts.logWith("Stopped before its end: "),
                  (Lines{"Stopped before its end: " + std::to_string(planned - count) + " of " +
                         std::to_string(planned) + " files to copy not copied"}));
    }
}

TEST_F(Stop, DeletionsStopBetweenFiles) {
    makeTree(path("dst/"), {{"old1.txt", "1"}, {"old2.txt", "2"}, {"old3.txt", "3"}});
    s().settings.ExistFile = 2;  // delete what is only on the destination
    s().settings.MaxDelete = 100;
    ts.port.stopWhen([&] { return s().totals.DeletedCount >= 1; });

    SynchronizeCommand(s());

    const Lines left = tree("dst");
    int old = 0;
    for (const std::string& name : left) old += name.rfind("old", 0) == 0;
    EXPECT_EQ(old, 2);
    EXPECT_EQ(s().totals.DeletedCount, 1);
    EXPECT_EQ(ts.logWith("SyncTotal: ").size(), 1u);
    const Lines stopped = ts.logWith("Stopped before its end: ");
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_NE(stopped[0].find(", 2 of 3 files to delete not deleted"), std::string::npos)
        << stopped[0];
}

}  // namespace
}  // namespace dorvan
