// A name that gets a twin on a source telling case apart (readme.txt, then README.TXT beside
// it): run after run, both are backed up and neither backup is deleted as a file renamed in
// case, whatever the command and whether the destination is rescanned.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/backup.h"
#include "commands/synchronize.h"
#include "run_fixture.h"
#include "testkit/case_name.h"

namespace dorvan {
namespace {

using testkit::kOld;
using Lines = std::vector<std::string>;

struct TwinRunCase {
    const char* what;
    bool synchronize;
    bool rescan;  // every destination rescanned before the run, as --rescan does
};

class TwinRuns : public ::testing::TestWithParam<TwinRunCase>, protected testkit::RunFixture {
  protected:
    TwinRuns() {
        ts.session.settings.ShowDifference = false;
        ts.session.settings.ExistFile = 2;
        ts.session.BatchMode = true;
    }
    void run(const TwinRunCase& c) {
        if (c.rescan) listDestinations();
        if (c.synchronize) {
            SynchronizeCommand(ts.session);
        } else {
            BackupCommand(ts.session);
        }
    }
};

TEST_P(TwinRuns, KeepBothTwinsEveryRun) {
    const TwinRunCase& c = GetParam();
    entry("src", "dst");
    testkit::writeFile(path("src/readme.txt"), "lower", kOld);
    run(c);
    ASSERT_EQ(tree("dst"), Lines{"readme.txt"});
    testkit::writeFile(path("src/README.TXT"), "upper", kOld);
    for (int round = 0; round < 3; ++round) {
        ts.clearLog();
        run(c);
        EXPECT_EQ(tree("dst"), (Lines{"README.TXT", "readme.txt"})) << "round " << round;
        EXPECT_EQ(testkit::readFile(path("dst/readme.txt")), "lower");
        EXPECT_EQ(testkit::readFile(path("dst/README.TXT")), "upper");
        EXPECT_EQ(tree("src"), (Lines{"README.TXT", "readme.txt"}));
        EXPECT_EQ(ts.logWith("delete file "), Lines{}) << "round " << round;
        EXPECT_EQ(testkit::namesOf(*at(0).destList), (Lines{"README.TXT", "readme.txt"}));
        EXPECT_FALSE(ts.session.RunFailed());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TwinRuns,
                         ::testing::Values(TwinRunCase{"backup", false, false},
                                           TwinRunCase{"synchronize", true, false},
                                           TwinRunCase{"backup rescanning", false, true},
                                           TwinRunCase{"synchronize rescanning", true, true}),
                         testkit::caseName<TwinRunCase>);

// A rename in case alone is still one: the old spelling is gone from the source.
TEST_F(TwinRuns, ARenameInCaseLeavesOneBackupUnderTheNewSpelling) {
    entry("src", "dst");
    testkit::writeFile(path("src/notes.txt"), "n", kOld);
    BackupCommand(ts.session);
    testkit::shell("mv '" + path("src/notes.txt") + "' '" + path("src/Notes.txt") + "'");
    testkit::writeFile(path("src/Notes.txt"), "N", kOld + 60);
    BackupCommand(ts.session);
    EXPECT_EQ(tree("dst"), Lines{"Notes.txt"});
    EXPECT_EQ(testkit::readFile(path("dst/Notes.txt")), "N");
}

}  // namespace
}  // namespace dorvan
