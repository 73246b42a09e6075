/*
 * Runs the program's batch and interactive starts against a scripted port in a temporary folder,
 * then checks exit status, messages and log. SetUp writes dorvan.ini before the run, and the
 * program path dir/dorvan puts dorvan.ini and dorvan.log side by side. log() belongs after the
 * run: it flushes the session's log, then reads the file back.
 */
#include "commands/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/batch.h"
#include "ports/differences_table.h"
#include "ports/scripted_port.h"
#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

using testkit::readLogMessages;
using testkit::TempDir;
using testkit::writeFile;
using Lines = std::vector<std::string>;

const std::string kBegin = "begin Dorvane (DORVAN) Ver. 2.0";
const std::string kEnd = "end Dorvane (DORVAN) Ver. 2.0";

class Program : public testing::Test {
  protected:
    // LogLevel 2 keeps the run's own lines apart from the start and the end.
    void SetUp() override { writeFile(dir / "dorvan.ini", "[COMMON]\r\nLogLevel=2\r\n"); }

    int batch(const std::vector<std::string>& args) {
        return runBatchProgram(session, dir / "dorvan", args);
    }
    Lines log() const {
        session.log.Flush();
        return readLogMessages(dir / "dorvan.log");
    }

    TempDir dir;
    ScriptedPort port;
    // Members are built in declaration order, so port has to stand before the session made from
    // it.
    Session session{port};
};

TEST_F(Program, ABatchRunStartsRunsAndEndsOnce) {
    writeFile(dir / "empty.dvk", "");
    EXPECT_EQ(batch({"B", dir / "empty.dvk"}), kExitClean);
    const Lines lines = log();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), kBegin);
    EXPECT_EQ(lines.back(), kEnd);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kEnd), 1);
    EXPECT_TRUE(session.BatchMode);
    EXPECT_FALSE(session.settingsFile);
}

TEST_F(Program, AUsageErrorKeepsItsStatus) {
    EXPECT_EQ(batch({"X", dir / "set.dvk"}), kExitUsage);
    // The end line is logged even when the arguments are refused and nothing runs.
    EXPECT_EQ(log(), (Lines{kBegin, kEnd}));
    ASSERT_EQ(port.messages().size(), 1u);
}

TEST_F(Program, ASettingsFileThatCannotBeWrittenFailsTheBatchRun) {
    std::remove((dir / "dorvan.ini").c_str());
    // A folder takes the settings file's name, so writing a file there fails whatever the user's
    // rights.
    testkit::makeDirs(dir / "dorvan.ini");
    writeFile(dir / "empty.dvk", "");
    EXPECT_EQ(batch({"B", dir / "empty.dvk"}), kExitPartial);
    ASSERT_FALSE(port.messages().empty());
    EXPECT_NE(port.messages()[0].find(dir / "dorvan.ini"), std::string::npos);
    EXPECT_EQ(log().back(), kEnd);
}

TEST_F(Program, AnInteractiveStartLeavesTheSessionOpen) {
    // Starts from the opposite value, so the check below shows that startInteractive resets it.
    session.BatchMode = true;
    EXPECT_TRUE(startInteractive(session, dir / "dorvan"));
    EXPECT_FALSE(session.BatchMode);
    EXPECT_TRUE(session.settingsFile);
    EXPECT_EQ(port.busyText(), "Ready");
    EXPECT_EQ(log(), Lines{kBegin});
}

}  // namespace
}  // namespace dorvan
