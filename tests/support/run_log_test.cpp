#include "support/run_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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
        log.Flush();
        EXPECT_EQ(readLogMessages(log.LogFileName), c.expected) << "LogLevel " << c.level;
        if (c.level == 0) {
            EXPECT_FALSE(exists(log.LogFileName));
        }
    }
}

TEST(WriteLog, TheEchoHearsItsLevelsWhateverTheLogTakes) {
    for (const int logLevel : {0, 10}) {
        TempDir dir;
        RunLog log;
        log.LogFileName = logLevel == 0 ? "" : dir / "d.log";
        log.LogLevel = logLevel;
        Lines heard;
        log.echo = [&](std::string_view message, int level) {
            heard.push_back(std::to_string(level) + " " + std::string(message));
        };
        log.echoUpTo = 2;
        for (int level = 1; level <= 5; ++level) log.WriteLog("m" + std::to_string(level), level);
        EXPECT_EQ(heard, (Lines{"1 m1", "2 m2"})) << "LogLevel " << logLevel;
    }
}

// A message given in pieces is written, and echoed, as the one message they make.
TEST(WriteLog, AMessageInPiecesIsOneLine) {
    TempDir dir;
    RunLog log;
    log.LogFileName = dir / "d.log";
    Lines echoed;
    log.echo = [&echoed](std::string_view message, int) { echoed.emplace_back(message); };
    log.echoUpTo = 2;
    const std::string many(20, 'x');
    log.WriteLog({"found file ", "/a/", "b.txt"}, 2);
    log.WriteLog({"x", "x", "x", "x", "x", "x", "x", "x", "x", "x",
                  "x", "x", "x", "x", "x", "x", "x", "x", "x", "x"},
                 2);
    log.WriteLog({}, 2);
    log.WriteLog({"trace ", "only"}, 5);
    log.Flush();
    EXPECT_EQ(readLogMessages(log.LogFileName),
              (Lines{"found file /a/b.txt", many, "", "trace only"}));
    EXPECT_EQ(echoed, (Lines{"found file /a/b.txt", many, ""}));
}

TEST(WriteLog, AppendsTimeStampedLinesWithCrLf) {
    TempDir dir;
    writeFile(dir / "d.log", "older line\r\n");
    RunLog log;
    log.LogFileName = dir / "d.log";
    log.WriteLog("begin Dorvane (DORVAN) Ver. 2.0", 2);
    log.WriteLog("next", 1);
    log.Flush();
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

// Each step changes what the log's path names during a run (as a rotation, a cleanup or
// an editor saving it would); the next line goes to a fresh file at the path.
TEST(WriteLog, FollowsALogMovedDeletedOrReplacedDuringTheRun) {
    TempDir dir;
    const std::string path = dir / "d.log";
    RunLog log;
    log.LogFileName = path;
    auto line = [&log](const char* message) {
        log.WriteLog(message, 2);
        log.Flush();
    };
    line("one");
    ASSERT_EQ(std::rename(path.c_str(), (dir / "d.log.1").c_str()), 0);
    line("two");
    ASSERT_EQ(::unlink(path.c_str()), 0);
    line("three");
    writeFile(dir / "edited", "edited\r\n");
    ASSERT_EQ(std::rename((dir / "edited").c_str(), path.c_str()), 0);
    line("four");
    EXPECT_EQ(readLogMessages(dir / "d.log.1"), Lines{"one"});
    EXPECT_EQ(readLogMessages(path), (Lines{"edited", "four"}));
}

// Lines written before the log was given another name stay in the first file.
TEST(WriteLog, ANewNameTakesTheLinesAfterIt) {
    TempDir dir;
    RunLog log;
    log.LogFileName = dir / "first.log";
    for (int i = 0; i < 1000; ++i) log.WriteLog("first", 2);
    log.LogFileName = dir / "second.log";
    log.WriteLog("second", 2);
    log.Flush();
    EXPECT_EQ(readLogMessages(dir / "first.log"), Lines(1000, "first"));
    EXPECT_EQ(readLogMessages(dir / "second.log"), Lines{"second"});
}

// Gathered lines reach the file as the same lines in the same order, nested gatherings and
// a change of name among them, each many times the hand-over size; until the gathering ends
// (or a flush) nothing of them is in the file.
TEST(WriteLog, GatheredLinesAreTheSameLinesInTheSameOrder) {
    TempDir dir;
    RunLog log;
    log.LogLevel = 5;
    log.LogFileName = dir / "first.log";
    Lines first, second;
    {
        const RunLog::Gathering outer(log);
        log.WriteLog("before", 2);
        first.push_back("before");
        {
            const RunLog::Gathering inner(log);
            for (int i = 0; i < 20000; ++i) {
                const std::string line = "line " + std::to_string(i);
                log.WriteLog({"line ", std::to_string(i)}, 2);
                log.WriteLog("too deep", 6);
                first.push_back(line);
            }
        }
        log.WriteLog("still gathered", 2);
        first.push_back("still gathered");
        EXPECT_LT(readLogMessages(dir / "first.log").size(), first.size());
        log.LogFileName = dir / "second.log";
        for (int i = 0; i < 5; ++i) log.WriteLog("second", 2);
        second.assign(5, "second");
    }
    log.WriteLog("after", 2);
    second.push_back("after");
    log.Flush();
    EXPECT_EQ(readLogMessages(dir / "first.log"), first);
    EXPECT_EQ(readLogMessages(dir / "second.log"), second);
}

// Lines made on other threads read as WriteLog's own, in the order written, gathered or not,
// and only where the log takes their level.
TEST(WriteLog, LinesMadeElsewhereAreWrittenAsTheLogsOwn) {
    for (const int level : {5, 10}) {
        TempDir dir;
        RunLog log;
        log.LogLevel = level;
        log.LogFileName = dir / "d.log";
        std::string made;
        std::thread([&made] {
            appendLogLine(made, {"read str ", "7"});
            appendLogLine(made, {"Curr=0"});
        }).join();
        log.WriteLog("first", 2);
        log.WriteMade(made, 2, 10);
        {
            const RunLog::Gathering gathering(log);
            log.WriteMade(made, 2, 10);
            log.WriteLog("last", 2);
        }
        log.Flush();
        const Lines both =
            level >= 10 ? Lines{"first", "read str 7", "Curr=0", "read str 7", "Curr=0", "last"}
                        : Lines{"first", "last"};
        EXPECT_EQ(readLogMessages(log.LogFileName), both) << "LogLevel " << level;
    }
}

TEST(WriteLog, AFlushHandsOverWhatIsGathered) {
    TempDir dir;
    RunLog log;
    log.LogFileName = dir / "d.log";
    const RunLog::Gathering gathering(log);
    log.WriteLog("one", 2);
    log.Flush();
    EXPECT_EQ(readLogMessages(log.LogFileName), Lines{"one"});
}

// A log path that turns into a FIFO during the run loses its lines; nothing waits for a
// reader, and a reader gets nothing.
TEST(WriteLog, NeverWritesIntoAFifo) {
    TempDir dir;
    const std::string path = dir / "d.log";
    RunLog log;
    log.LogFileName = path;
    log.WriteLog("one", 2);
    log.Flush();
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    log.WriteLog("lost", 2);
    log.Flush();
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    log.WriteLog("lost too", 2);
    log.Flush();
    char buffer[16];
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 0);
    ::close(reader);
}

// Two programs append to one log at the same time: this one through its writing thread,
// a forked copy line by line itself. Every line arrives whole, none is lost.
TEST(WriteLog, TwoProgramsAppendingNeverTearALine) {
    constexpr int kLines = 4000;
    const std::string padding(300, '.');
    TempDir dir;
    const std::string path = dir / "d.log";
    RunLog log;
    log.LogFileName = path;
    log.WriteLog("start", 2);  // this program's thread runs before the fork
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte;
        if (::read(go[0], &byte, 1) != 1) ::_exit(2);
        for (int i = 0; i < kLines; ++i) log.WriteLog("child " + std::to_string(i) + padding, 2);
        ::_exit(0);
    }
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    for (int i = 0; i < kLines; ++i) log.WriteLog("parent " + std::to_string(i) + padding, 2);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(go[0]);
    ::close(go[1]);
    log.Flush();

    int next[2] = {0, 0};  // the next number expected from the parent and from the child
    int torn = 0;
    for (const std::string& message : readLogMessages(path)) {
        if (message == "start") continue;
        const bool parent = message.rfind("parent ", 0) == 0;
        const std::string expected =
            (parent ? "parent " : "child ") + std::to_string(next[parent ? 0 : 1]) + padding;
        if (message == expected) {
            ++next[parent ? 0 : 1];
        } else if (++torn <= 3) {
            ADD_FAILURE() << "torn or out of order: " << message.substr(0, 60);
        }
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(next[0], kLines);
    EXPECT_EQ(next[1], kLines);
}

// LogMaxSize 1 (a megabyte): once the log passes it, the log is renamed to .1, replacing
// the older one, and the lines go on in a fresh log; 0 never renames it.
// A run's lines all stay in the log it began, however long it runs: its errors are never
// moved aside before it ends.
TEST(WriteLog, ALogPastLogMaxSizeIsNeverMovedAsideDuringARun) {
    constexpr int kLines = 5000;  // 1.6 MB
    const std::string padding(300, '.');
    TempDir dir;
    const std::string path = dir / "d.log";
    RunLog log;
    log.LogFileName = path;
    log.LogMaxSize = 1;
    Lines expected;
    for (int i = 0; i < kLines; ++i) {
        expected.push_back(std::to_string(i) + padding);
        log.WriteLog(expected.back(), i == 0 ? 1 : 2);
    }
    log.Flush();
    EXPECT_EQ(readLogMessages(path), expected);
    EXPECT_FALSE(testkit::exists(path + ".1"));
}

// Between runs a log past its limit moves aside, its older generations one up, keeping
// LogKeep of them.
TEST(WriteLog, BetweenRunsAFullLogMovesAsideKeepingItsGenerations) {
    const std::string big(1100000, 'x');
    struct Case {
        const char* what;
        int32_t maxSize;
        int32_t keep;
        size_t logSize;
        Lines after;  // the contents of d.log, d.log.1, d.log.2, d.log.3 ("-": no file)
    };
    const Case cases[] = {
        {"past the limit", 1, 2, big.size(), {"-", "big", "one", "-"}},
        // .1 replaced; a .2 left by a larger LogKeep is no generation of this one.
        {"one generation", 1, 1, big.size(), {"-", "big", "two", "-"}},
        {"under the limit", 1, 2, 100, {"small", "one", "two", "-"}},
        {"no limit", 0, 2, big.size(), {"big", "one", "two", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "d.log";
        writeFile(path, c.logSize == big.size() ? big : std::string(100, 's'));
        writeFile(path + ".1", "one");
        writeFile(path + ".2", "two");
        RunLog log;
        log.LogFileName = path;
        log.LogMaxSize = c.maxSize;
        log.LogKeep = c.keep;
        log.BetweenRuns();
        Lines after;
        for (const std::string& name : {path, path + ".1", path + ".2", path + ".3"}) {
            const std::string text = testkit::exists(name) ? readFile(name) : "-";
            after.push_back(text == big ? "big" : text == std::string(100, 's') ? "small" : text);
        }
        EXPECT_EQ(after, c.after);
    }
}

// Two programs share a log that passes its limit while they run: no line is lost and none
// is written twice.
TEST(WriteLog, TwoProgramsSharingALogLoseNoLine) {
    constexpr int kLines = 2000;  // 1.3 MB from both
    const std::string padding(300, '.');
    TempDir dir;
    const std::string path = dir / "d.log";
    RunLog log;
    log.LogFileName = path;
    log.LogMaxSize = 1;
    log.WriteLog("start", 2);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const char* who = child == 0 ? "child " : "parent ";
    for (int i = 0; i < kLines; ++i) log.WriteLog(who + std::to_string(i) + padding, 2);
    if (child == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    log.Flush();
    Lines all = readLogMessages(path + ".1");
    const Lines current = readLogMessages(path);
    all.insert(all.end(), current.begin(), current.end());
    std::sort(all.begin(), all.end());
    Lines expected{"start"};
    for (const char* name : {"child ", "parent "})
        for (int i = 0; i < kLines; ++i) expected.push_back(name + std::to_string(i) + padding);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

// OpenLog over a settings file and a program folder laid out by each case.
struct OpenCase {
    const char* name;
    std::string logKey;  // empty: no key
    bool programDirExists;
    bool showErrors;
    std::string expectedName;  // relative to the temporary folder
    bool disabled;
    Lines messages;              // relative names are put after the temporary folder's path
    const char* fifo = nullptr;  // where a FIFO is made, relative to the temporary folder
};

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class OpenLogCase : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenLogCase, ResolvesTheLog) {
    const OpenCase& c = GetParam();
    TempDir dir;
    const std::string programDir = c.programDirExists ? dir / "prog/" : dir / "missing/";
    testkit::makeDirs(dir / "prog");
    testkit::makeDirs(dir / "logs");
    if (c.fifo) {
        ASSERT_EQ(::mkfifo((dir / c.fifo).c_str(), 0666), 0);
    }
    std::string ini = "[COMMON]\r\n";
    const bool asWritten = c.logKey == "-" || c.logKey[0] == '/';
    if (!c.logKey.empty()) ini += "log=" + (asWritten ? c.logKey : dir / c.logKey) + "\r\n";
    writeFile(dir / "s.ini", ini);
    SettingsFile settings(dir / "s.ini");
    RunLog log;
    const std::string keyBefore = settings.readString(kCommon, "log", "?");
    const std::string message = OpenLog(log, settings, programDir, c.showErrors);

    const std::string expected = dir / c.expectedName;
    EXPECT_EQ(log.LogFileName, expected);
    EXPECT_EQ(log.LogLevel, c.disabled ? 0 : 10);
    EXPECT_EQ(isRegularFile(expected), !c.disabled);
    Lines messages;
    for (const auto& m : c.messages)
        messages.push_back(m + expected + (c.disabled ? ". Log disabled." : ""));
    EXPECT_EQ(message.empty() ? Lines{} : Lines{message}, messages);
    // The key is written only when the log the user named was given up for the default: a
    // settings file gains no key the user did not write.
    const bool defaulted = keyBefore == "?" || keyBefore == "-";
    EXPECT_EQ(settings.readString(kCommon, "log", "?"),
              defaulted || keyBefore == expected ? keyBefore : expected);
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
        // Opening a FIFO waits for a reader, and a device is no log: both count as a log
        // that cannot be opened, and neither is opened for writing.
        OpenCase{"a_fifo_as_log_switches",
                 "logs/fifo",
                 true,
                 true,
                 "prog/dorvan.log",
                 false,
                 {"New log name "},
                 "logs/fifo"},
        OpenCase{"a_device_as_log_switches",
                 "/dev/null",
                 true,
                 true,
                 "prog/dorvan.log",
                 false,
                 {"New log name "}},
        OpenCase{"a_fifo_as_default_disables",
                 "",
                 true,
                 true,
                 "prog/dorvan.log",
                 true,
                 {"Error in "},
                 "prog/dorvan.log"},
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
    RunLog log;
    OpenLog(log, settings, dir / "prog/", true);
    EXPECT_EQ(log.LogFileName, dir / "prog/dorvan.log");
    EXPECT_EQ(readFile(dir / "prog/dorvan.log"), "kept\r\n");
    log.WriteLog("more", 2);
    log.Flush();
    EXPECT_EQ(readLogMessages(log.LogFileName), (Lines{"kept", "more"}));
}

}  // namespace
}  // namespace dorvan
