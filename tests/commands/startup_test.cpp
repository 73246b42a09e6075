/*
 * Checks how a session begins and ends, with real files in a temporary folder. settingsFileFor
 * turns the program's path into that of its settings file, startSession resets the session, reads
 * the settings and begins the log, and shutdownSession releases what the session holds and writes
 * the last log line. A test that needs certain settings writes the file before the start, because
 * it is read once there. The scripted port records the title, busy text and messages, and the log
 * is flushed before it is read back.
 */
#include "commands/startup.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/system_info.h"
#include "ports/differences_table.h"
#include "ports/scripted_port.h"
#include "testkit/run_unprivileged.h"
#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

using testkit::readFile;
using testkit::readLogMessages;
using testkit::TempDir;
using testkit::writeFile;
using Lines = std::vector<std::string>;

const std::string kBegin = "begin Dorvane (DORVAN) Ver. 2.0";
const std::string kEnd = "end Dorvane (DORVAN) Ver. 2.0";

// Only the file name is cut, at its first dot, so "my.prog.bin" gives "my.ini"; letter case and
// spaces are kept. A "-cli" ending is dropped as well, unless nothing would be left before it.
TEST(SettingsFileFor, CutsTheNameBeforeItsFirstDot) {
    TempDir dir;
    const struct {
        const char* executable;
        const char* settings;
    } cases[] = {
        {"dorvan", "dorvan.ini"},
        {"DORVAN.EXE", "DORVAN.ini"},
        {"my.prog.bin", "my.ini"},
        {"Dorvan 2", "Dorvan 2.ini"},
        // The console program shares the window's settings.
        {"dorvan-cli", "dorvan.ini"},
        {"-cli", "-cli.ini"},
    };
    for (const auto& c : cases) {
        std::string programDir;
        EXPECT_EQ(settingsFileFor(dir / c.executable, &programDir), dir / c.settings);
        EXPECT_EQ(programDir, dir.path());
    }
}

// The case runs as a user without privileges because folder permissions do not hold back root.
// Both the settings path and the program folder have to move to the configuration folder, which is
// created on the way.
TEST(SettingsFileFor, AnUnwritableFolderGivesWayToTheConfigurationFolder) {
    TempDir dir;
    testkit::makeDirs(dir / "bin");
    testkit::makeDirs(dir / "home");
    // The unprivileged user has to be able to pass through the temporary folder to reach what is
    // below it.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    // Can be listed and entered, but no file can be created in it.
    ASSERT_EQ(chmod((dir / "bin").c_str(), 0555), 0);
    // Open to everyone, so that the unprivileged user can create cfg/dorvan below it.
    ASSERT_EQ(chmod((dir / "home").c_str(), 0777), 0);
    const std::string expectedDir = dir / "home/cfg/dorvan/";
    const int result = testkit::runUnprivileged([&] {
        setenv("XDG_CONFIG_HOME", (dir / "home/cfg").c_str(), 1);
        std::string programDir;
        const std::string settings = settingsFileFor(dir / "bin/dorvan", &programDir);
        struct stat st;
        // Each check has its own bit, so the number tells which failed: 1 the settings path, 2 the
        // program folder, 4 the created folder. A result of 5 means a wrong path and no folder.
        return (settings == expectedDir + "dorvan.ini" ? 0 : 1) |
               (programDir == expectedDir ? 0 : 2) |
               (stat(expectedDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : 4);
    });
    chmod((dir / "bin").c_str(), 0755);
    if (geteuid() != 0 && result != 0 && platform::directoryWritable(dir / "bin"))
        GTEST_SKIP() << "folder permissions are not enforced for this user";
    EXPECT_EQ(result, 0);
}

// No program file is made at executable(): the start needs only its folder and its name.
class Startup : public testing::Test {
  protected:
    std::string executable() const { return dir / "dorvan"; }
    std::string ini() const { return dir / "dorvan.ini"; }
    // Flushes first, as lines may still wait in the log's buffer.
    Lines log() const {
        session.log.Flush();
        return readLogMessages(dir / "dorvan.log");
    }

    // The order of the members matters. They are destroyed in reverse, so the session goes first,
    // while the port it refers to and the folder with its log still exist.
    TempDir dir;
    ScriptedPort port;
    Session session{port};
};

// A new settings file holds only the version. The other settings keep their defaults in memory and
// are not written. The set starts as an untitled noname1.dvk in the program folder, and the title
// shows its name without the folder.
TEST_F(Startup, FirstStartCreatesTheSettingsAndTheLog) {
    ASSERT_TRUE(startSession(session, executable()));
    EXPECT_EQ(readFile(ini()), "[COMMON]\r\nVersion=Dorvane (DORVAN) Ver. 2.0\r\n");
    EXPECT_EQ(session.ProgramDir, dir.path());
    EXPECT_EQ(session.log.LogFileName, dir / "dorvan.log");
    EXPECT_EQ(log(), Lines{kBegin});
    EXPECT_EQ(session.SetFileName, dir / "noname1.dvk");
    EXPECT_TRUE(session.Untitled);
    EXPECT_EQ(port.title(), "noname1.dvk - Dorvane (DORVAN)");
    EXPECT_EQ(port.busyText(), "Ready");
    EXPECT_TRUE(port.messages().empty());
    ASSERT_TRUE(session.settingsFile);
    EXPECT_EQ(session.settingsFile->path(), ini());
}

TEST_F(Startup, DefaultsWhereTheFileSaysNothing) {
    ASSERT_TRUE(startSession(session, executable()));
    const Settings& s = session.settings;
    EXPECT_TRUE(s.CheckAttr);
    EXPECT_TRUE(s.ShowDifference);
    EXPECT_TRUE(s.ShowProgress);
    EXPECT_TRUE(s.ShowErrors);
    // The log level is kept in the log itself, not among the settings.
    EXPECT_EQ(session.log.LogLevel, 10);
    EXPECT_FALSE(s.CheckFree);
    EXPECT_EQ(s.NewerFile, 2);
    EXPECT_EQ(s.ExistFile, 1);
    EXPECT_FALSE(s.NTCopy);
}

// The start reads the file once and takes every key from that reading; what the file says
// afterwards is read at the next start.
TEST_F(Startup, TakesEveryKeyFromOneReadingOfTheFile) {
    writeFile(ini(), "[COMMON]\r\nLogLevel=3\r\nNewerFile=1\r\n[ARC0]\r\nName=rar\r\n");
    ASSERT_TRUE(startSession(session, executable()));
    EXPECT_EQ(session.log.LogLevel, 3);
    EXPECT_EQ(session.settings.NewerFile, 1);
    writeFile(ini(), "[COMMON]\r\nLogLevel=4\r\n[ARC0]\r\nName=zip\r\n");
    // Still "rar" although the file now says "zip": the answers come from the reading made at the
    // start. The "-" would mean that the key was not found.
    EXPECT_EQ(session.settingsFile->readString("ARC0", "Name", "-"), "rar");
    EXPECT_EQ(session.settingsFile->readInteger(kCommon, "LogLevel", 0), 3);
}

// Section and key names match in any letter case. Numbers may be decimal, 0x or $ hexadecimal, and
// a switch is on for any value but 0, such as 2. "yes" and "x" are no numbers, so ShowProgress and
// NewerFile fall back to their defaults, true and 2.
TEST_F(Startup, ReadsCommonInEveryValueForm) {
    writeFile(ini(),
              "; kept\r\n[common]\r\ncheckattr=0\r\nShowDifference=2\r\nShowProgress=yes\r\n"
              "SHOWERRORS=0x0\r\nLogLevel=$3\r\nCheckFree=0x1\r\nNewerFile=x\r\nExistFile=0\r\n"
              "NTCopy=1\r\nVersion=old\r\n[ARC0]\r\nName=rar\r\n");
    ASSERT_TRUE(startSession(session, executable()));
    const Settings& s = session.settings;
    EXPECT_FALSE(s.CheckAttr);
    EXPECT_TRUE(s.ShowDifference);
    EXPECT_TRUE(s.ShowProgress);
    EXPECT_FALSE(s.ShowErrors);
    EXPECT_EQ(session.log.LogLevel, 3);
    EXPECT_TRUE(s.CheckFree);
    EXPECT_EQ(s.NewerFile, 2);
    EXPECT_EQ(s.ExistFile, 0);
    // Access rights can be copied here: the platform is of the NT kind.
    ASSERT_EQ(platform::GetPlatformId(), 2);
    EXPECT_TRUE(s.NTCopy);
    // Only the version's value is replaced, in its place. The comment, the order of the lines, the
    // spelling of the keys and the other section stay as they were.
    EXPECT_EQ(readFile(ini()),
              "; kept\r\n[common]\r\ncheckattr=0\r\nShowDifference=2\r\nShowProgress=yes\r\n"
              "SHOWERRORS=0x0\r\nLogLevel=$3\r\nCheckFree=0x1\r\nNewerFile=x\r\nExistFile=0\r\n"
              "NTCopy=1\r\nVersion=Dorvane (DORVAN) Ver. 2.0\r\n[ARC0]\r\nName=rar\r\n");
}

TEST_F(Startup, LogLevelZeroWritesNothing) {
    writeFile(ini(), "[COMMON]\r\nLogLevel=0\r\n");
    ASSERT_TRUE(startSession(session, executable()));
    // Ends the session before the log is read, so that the closing line would be seen too if level
    // 0 let it through.
    shutdownSession(session);
    EXPECT_EQ(readFile(dir / "dorvan.log"), "");
}

// Every field checked below is first set to something else, so the test passes only if the start
// itself resets it.
TEST_F(Startup, ResetsTheSessionState) {
    session.totals.CopiedCount = 3;
    session.totals.DeletedCount = 4;
    session.BackupSet.add("a", "/a/", "/b/", "", false);
    session.Modified = true;
    session.Untitled = false;
    session.ActiveList = 2;
    ASSERT_TRUE(startSession(session, executable()));
    EXPECT_EQ(session.totals.CopiedCount, 0);
    EXPECT_EQ(session.totals.DeletedCount, 0);
    EXPECT_TRUE(session.BackupSet.empty());
    EXPECT_FALSE(session.Modified);
    EXPECT_TRUE(session.Untitled);
    EXPECT_EQ(session.ActiveList, 0);
}

// False here reports the failed write and does not end the start: the title, the ready state and
// the log are as after a good one. The same text goes to the message and to the log.
TEST_F(Startup, AnUnwritableSettingsFileIsReportedAndTheStartGoesOn) {
    testkit::makeDirs(ini());  // a folder where the file should be: no write can succeed
    EXPECT_FALSE(startSession(session, executable()));
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_NE(port.messages()[0].find(ini()), std::string::npos) << port.messages()[0];
    const Lines lines = log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], kBegin);
    EXPECT_EQ(lines[1], port.messages()[0]);
    EXPECT_EQ(port.busyText(), "Ready");
    EXPECT_EQ(port.title(), "noname1.dvk - Dorvane (DORVAN)");
}

// NTCopy is switched on, and even then the call shows no message and adds no line to the log.
TEST_F(Startup, PrivilegesHaveNothingToReport) {
    writeFile(ini(), "[COMMON]\r\nNTCopy=1\r\n");
    ASSERT_TRUE(startSession(session, executable()));
    enablePrivilegesAtStart(session);
    EXPECT_TRUE(port.messages().empty());
    EXPECT_EQ(log(), Lines{kBegin});
}

// Listings left to the process's end or freed, the session ends alike.
TEST(StartupEnd, ShutdownReleasesEverythingAndWritesTheLastLine) {
    for (const ListingsAtEnd listings :
         {ListingsAtEnd::Freed, ListingsAtEnd::LeftToTheProcessEnd}) {
        TempDir dir;
        ScriptedPort port;
        Session session{port};
        const auto log = [&] {
            session.log.Flush();
            return readLogMessages(dir / "dorvan.log");
        };
        ASSERT_TRUE(startSession(session, dir / "dorvan"));
        session.BackupSet.add("a", "/a/", "/b/", "", false);
        // Gives the entry listings to release, so that the two ways of ending have something to
        // differ on.
        session.BackupSet[0].destList = std::make_unique<Listing>();
        session.BackupSet[0].sourceList = std::make_unique<Listing>();
        shutdownSession(session, listings);
        EXPECT_TRUE(session.BackupSet.empty());
        EXPECT_FALSE(session.settingsFile);
        EXPECT_EQ(log(), (Lines{kBegin, kEnd}));
        // A second shutdown changes nothing: the closing line is in the log once.
        shutdownSession(session, listings);
        EXPECT_EQ(log(), (Lines{kBegin, kEnd}));
    }
}

}  // namespace
}  // namespace dorvan
