#include "support/run_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/differences_table.h"
#include "support/scripted_port.h"
#include "support/settings.h"
#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

using testkit::exists;
using testkit::readFile;
using testkit::readLogMessages;
using testkit::TempDir;
using testkit::writeFile;
using Lines = std::vector<std::string>;

TEST(WriteLog, WritesOnlyLinesUpToTheLevel) {
    const struct {
        int level;
        Lines expected;
    } cases[] = {
        {0, {}},
        {1, {"m1"}},
        {2, {"m1", "m2"}},
        {5, {"m1", "m2", "m3", "m4", "m5"}},
        {10, {"m1", "m2", "m3", "m4", "m5"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        RunLog log;
        log.LogFileName = dir / "d.log";
        log.LogLevel = c.level;
        for (int level = 1; level <= 5; ++level) log.WriteLog("m" + std::to_string(level), level);
        EXPECT_EQ(readLogMessages(log.LogFileName), c.expected) << "LogLevel " << c.level;
        if (c.level == 0) {
            EXPECT_FALSE(exists(log.LogFileName));
        }
    }
}

TEST(WriteLog, AppendsTimeStampedLinesWithCrLf) {
    TempDir dir;
    writeFile(dir / "d.log", "older line\r\n");
    RunLog log;
    log.LogFileName = dir / "d.log";
    log.WriteLog("begin Dorvane (DORVAN) Ver. 2.0", 2);
    log.WriteLog("next", 1);
    const std::string text = readFile(dir / "d.log");
    EXPECT_EQ(text.rfind("older line\r\n", 0), 0u);
    ASSERT_GE(text.size(), 6u);
    EXPECT_EQ(text.substr(text.size() - 7), " next\r\n");
    EXPECT_EQ(readLogMessages(dir / "d.log"),
              (Lines{"older line", "begin Dorvane (DORVAN) Ver. 2.0", "next"}));
}

TEST(WriteLog, ALineThatCannotBeWrittenIsLostQuietly) {
    TempDir dir;
    RunLog log;
    log.LogFileName = dir / "gone/d.log";
    log.WriteLog("lost", 1);
    EXPECT_FALSE(exists(dir / "gone"));
    log.LogFileName.clear();
    log.WriteLog("lost too", 1);
}

TEST(WriteLog, PicksUpARotatedLog) {
    TempDir dir;
    RunLog log;
    log.LogFileName = dir / "d.log";
    log.WriteLog("one", 2);
    std::rename((dir / "d.log").c_str(), (dir / "d.log.1").c_str());
    log.WriteLog("two", 2);
    EXPECT_EQ(readLogMessages(dir / "d.log.1"), Lines{"one"});
    EXPECT_EQ(readLogMessages(dir / "d.log"), Lines{"two"});
}

// OpenLog over a settings file and a program folder laid out by each case.
struct OpenCase {
    const char* name;
    std::string logKey;  // empty: no key
    bool programDirExists;
    bool showErrors;
    std::string expectedName;  // relative to the temporary folder
    bool disabled;
    Lines messages;  // relative names are put after the temporary folder's path
};

class OpenLogCase : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenLogCase, ResolvesTheLog) {
    const OpenCase& c = GetParam();
    TempDir dir;
    const std::string programDir = c.programDirExists ? dir / "prog/" : dir / "missing/";
    testkit::makeDirs(dir / "prog");
    testkit::makeDirs(dir / "logs");
    std::string ini = "[COMMON]\r\n";
    if (!c.logKey.empty()) ini += "log=" + (c.logKey == "-" ? c.logKey : dir / c.logKey) + "\r\n";
    writeFile(dir / "s.ini", ini);
    SettingsFile settings(dir / "s.ini");
    ScriptedPort port;
    RunLog log;
    OpenLog(log, settings, programDir, c.showErrors, port);

    const std::string expected = dir / c.expectedName;
    EXPECT_EQ(log.LogFileName, expected);
    EXPECT_EQ(log.LogLevel, c.disabled ? 0 : 10);
    EXPECT_EQ(exists(expected), !c.disabled);
    Lines messages;
    for (const auto& m : c.messages)
        messages.push_back(m + expected + (c.disabled ? ". Log disabled." : ""));
    EXPECT_EQ(port.messages(), messages);
    // The key names the log in use, whether it was defaulted or given up for the default.
    EXPECT_EQ(settings.readString(kCommon, "log", "?"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenLogCase,
    testing::Values(
        OpenCase{"no_key_gives_the_default", "", true, true, "prog/dorvan.log", false, {}},
        OpenCase{"dash_gives_the_default", "-", true, true, "prog/dorvan.log", false, {}},
        OpenCase{"named_log_kept", "logs/run.log", true, true, "logs/run.log", false, {}},
        OpenCase{"missing_folder_switches",
                 "nowhere/run.log",
                 true,
                 false,
                 "prog/dorvan.log",
                 false,
                 {"New log name "}},
        OpenCase{"a_folder_as_log_switches",
                 "logs",
                 true,
                 true,
                 "prog/dorvan.log",
                 false,
                 {"New log name "}},
        OpenCase{"default_fails_with_message",
                 "",
                 false,
                 true,
                 "missing/dorvan.log",
                 true,
                 {"Error in "}},
        OpenCase{"default_fails_quietly", "", false, false, "missing/dorvan.log", true, {}},
        OpenCase{"both_fail_told_always",
                 "nowhere/run.log",
                 false,
                 false,
                 "missing/dorvan.log",
                 true,
                 {"Error in "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenLog, NeverEmptiesAnExistingLog) {
    TempDir dir;
    testkit::makeDirs(dir / "prog");
    writeFile(dir / "prog/dorvan.log", "kept\r\n");
    writeFile(dir / "s.ini", "[COMMON]\r\nlog=" + dir / "nowhere/x.log" + "\r\n");
    SettingsFile settings(dir / "s.ini");
    ScriptedPort port;
    RunLog log;
    OpenLog(log, settings, dir / "prog/", true, port);
    EXPECT_EQ(log.LogFileName, dir / "prog/dorvan.log");
    EXPECT_EQ(readFile(dir / "prog/dorvan.log"), "kept\r\n");
    log.WriteLog("more", 2);
    EXPECT_EQ(readLogMessages(log.LogFileName), (Lines{"kept", "more"}));
}

}  // namespace
}  // namespace dorvan
