// One run per set at a time: a set file held by another run refuses every command and save
// on it at once, and a run holds its set file's lock while it works, saves included. The
// other run is a lock taken by the test, as another process would hold it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "commands/backup.h"
#include "commands/batch.h"
#include "commands/synchronize.h"
#include "platform/file_lock.h"
#include "run_fixture.h"
#include "setfile/file_commands.h"
#include "setfile/set_file.h"

namespace dorvan {
namespace {

using testkit::kOld;
using testkit::makeTree;
using Lines = std::vector<std::string>;

// Whether a process other than this one could take the lock of path now.
bool lockableElsewhere(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        platform::FileLock lock;
        ::_exit(lock.tryLock(path) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class RunLockTest : public ::testing::Test, protected testkit::RunFixture {
  protected:
    void SetUp() override {
        entry("src", "dst");
        makeTree(path("src/"), {{"a.txt", "a", kOld}});
        ts.session.settings.ShowDifference = false;
        listDestinations();
        setFile = path("set.dvk");
        ASSERT_EQ(WriteSetFile(ts.session, setFile), 0);
        ts.session.SetFileName = setFile;
        ts.session.Untitled = false;
        before = testkit::readFile(setFile);
    }

    std::string refusal() const { return setFile + " is in use by another Dorvane run"; }

    std::string setFile;
    std::string before;
};

TEST_F(RunLockTest, ASetHeldByAnotherRunRefusesEveryCommandAndSave) {
    platform::FileLock other;
    ASSERT_EQ(other.tryLock(setFile), 0);
    ts.session.Modified = true;

    BackupCommand(ts.session);
    SynchronizeCommand(ts.session);
    EXPECT_FALSE(Save1Click(ts.session));

    EXPECT_EQ(messages(), Lines(3, refusal()));
    EXPECT_EQ(tree("dst"), Lines{});
    EXPECT_EQ(testkit::readFile(setFile), before);
    EXPECT_TRUE(ts.session.Modified);
    EXPECT_FALSE(ts.session.busy());
    EXPECT_EQ(ts.session.OtherFailures, 3);
    EXPECT_EQ(ts.logWith(refusal()).size(), 3u);
}

TEST_F(RunLockTest, ABatchRunOnAHeldSetDoesNothingAndFails) {
    platform::FileLock other;
    ASSERT_EQ(other.tryLock(setFile), 0);
    EXPECT_EQ(runBatch(ts.session, {"S", setFile}), kExitRefused);
    EXPECT_EQ(messages(), Lines{refusal()});
    EXPECT_EQ(tree("dst"), Lines{});
    EXPECT_EQ(testkit::readFile(setFile), before);
    // The other run ended: the next batch run goes ahead.
    other.release();
    testkit::TestSession next;
    EXPECT_EQ(runBatch(next.session, {"B", setFile}), kExitClean);
    EXPECT_EQ(tree("dst"), Lines{"a.txt"});
}

TEST_F(RunLockTest, ACommandHoldsTheLockAlsoAcrossASaveOfItsOwn) {
    ts.session.settings.ShowDifference = true;
    bool heldDuringTheRun = false, heldAfterTheSave = false;
    ts.port.answerDifferences([&](DifferencesTable&) {
        heldDuringTheRun = !lockableElsewhere(setFile);
        // A save renames a new file over the one locked; the lock goes over to it.
        EXPECT_TRUE(Save1Click(ts.session));
        heldAfterTheSave = !lockableElsewhere(setFile);
        return 1;
    });

    BackupCommand(ts.session);

    EXPECT_TRUE(heldDuringTheRun);
    EXPECT_TRUE(heldAfterTheSave);
    EXPECT_TRUE(lockableElsewhere(setFile));
    EXPECT_EQ(tree("dst"), Lines{"a.txt"});
}

TEST_F(RunLockTest, ASetNotSavedYetNeedsNoLock) {
    ts.session.Untitled = true;
    platform::FileLock other;
    ASSERT_EQ(other.tryLock(setFile), 0);
    BackupCommand(ts.session);
    EXPECT_EQ(tree("dst"), Lines{"a.txt"});
}

// ---- durable before listed ----------------------------------------------------------------

TEST_F(RunLockTest, TheFoldersOfTheCopiesAreFlushedBeforeTheSetIsSaved) {
    makeTree(path("dst/"), {{"back.txt", "b", kOld}});
    listDestinations();
    ts.session.settings.ExistFile = 3;  // copied back to the source
    SynchronizeCommand(ts.session);
    EXPECT_EQ(tree("src"), (Lines{"a.txt", "back.txt"}));
    EXPECT_EQ(ts.session.ChangedFolders, (Lines{path("dst/"), path("src/")}));

    ASSERT_TRUE(Save1Click(ts.session));
    EXPECT_EQ(ts.session.ChangedFolders, Lines{});
}

}  // namespace
}  // namespace dorvan
