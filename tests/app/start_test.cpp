// End-to-end runs of the built program in an empty folder of its own: what a first start
// leaves there, how the settings file is read and kept, and where the run log goes.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

namespace fs = std::filesystem;
using testkit::exists;
using testkit::readFile;
using testkit::readLogMessages;
using testkit::TempDir;
using testkit::writeFile;
using Lines = std::vector<std::string>;

// A log that ends with this pair and holds nothing else stands for a run that logged no further
// message; the tests compare whole logs, so an extra line fails them.
const std::string kBegin = "begin Dorvane (DORVAN) Ver. 2.0";
const std::string kEnd = "end Dorvane (DORVAN) Ver. 2.0";
// Ends in CRLF even where a test's settings file uses bare LF, because the program writes its own
// lines that way and leaves the others as they are.
const std::string kVersionLine = "Version=Dorvane (DORVAN) Ver. 2.0\r\n";

struct Result {
    int status;
    std::string err;  // what the program wrote to standard error
};

// A copy of the program in bin/ of a fresh folder, with a home and a configuration folder
// of its own, run there without a display.
class Program : public testing::Test {
  protected:
    // GTEST_SKIP returns from here, and the test body is then not run, so no test has to check for
    // a missing program itself.
    void SetUp() override {
        const char* binary = std::getenv("DORVAN_BINARY");
        if (!binary || !*binary) GTEST_SKIP() << "DORVAN_BINARY is not set";
        // Everyone may pass through and read, so that a run as nobody reaches the program.
        chmod(dir.path().c_str(), 0755);
        for (const char* sub : {"bin", "home", "out"}) testkit::makeDirs(dir / sub);
        chmod((dir / "out").c_str(), 0777);
        // home/cfg is not made here: the program has to create it below home, also when it runs as
        // uid 65534.
        chmod((dir / "home").c_str(), 0777);
        install("dorvan", binary);
    }

    // With no binary given, the copy already in bin/ is the source, so the first call must name
    // one. An existing file of that name is overwritten.
    void install(const std::string& name, const std::string& binary = "") {
        const std::string from = binary.empty() ? bin("dorvan") : binary;
        fs::copy_file(from, bin(name), fs::copy_options::overwrite_existing);
        chmod(bin(name).c_str(), 0755);
    }

    std::string bin(const std::string& name = "") const { return dir / ("bin/" + name); }
    std::string config() const { return dir / "home/cfg/dorvan/"; }

    // Builds one shell line. setpriv stands after the cd and covers only env and what env starts,
    // so the shell enters bin/ and opens the error file with the caller's own rights. That file is
    // truncated on each run, so err holds the messages of this run alone. Standard output is
    // dropped.
    Result run(const std::string& args = "", const std::string& program = "dorvan",
               bool unprivileged = false) const {
        const std::string errFile = dir / "out/stderr.txt";
        std::string command = "cd '" + bin() + "' && ";
        if (unprivileged) command += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        command += "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME='" + dir / "home" +
                   "' XDG_CONFIG_HOME='" + dir / "home/cfg" + "' timeout 120 './" + program + "' " +
                   args + " </dev/null 2>'" + errFile + "' >/dev/null";
        const int status = testkit::shell(command);
        return {status, readFile(errFile)};
    }

    Lines log(const std::string& path) const { return readLogMessages(path); }

    TempDir dir;
};

TEST_F(Program, FirstStartCreatesTheSettingsFileAndTheLog) {
    const Result first = run();
    EXPECT_EQ(first.status, 2) << first.err;
    EXPECT_NE(first.err.find("cannot be shown"), std::string::npos) << first.err;
    EXPECT_EQ(readFile(bin("dorvan.ini")), "[COMMON]\r\n" + kVersionLine);
    EXPECT_EQ(log(bin("dorvan.log")), (Lines{kBegin, kEnd}));

    // The next start appends: an existing log is never emptied.
    run();
    EXPECT_EQ(log(bin("dorvan.log")), (Lines{kBegin, kEnd, kBegin, kEnd}));
    // The exact listing also proves that a run leaves no temporary file beside the program.
    EXPECT_EQ(testkit::listTree(bin()), (Lines{"dorvan", "dorvan.ini", "dorvan.log"}));
}

TEST_F(Program, TheSettingsFileIsNamedAfterTheProgram) {
    // The extension is replaced and the case of the name kept: DORVAN.EXE gives DORVAN.ini, not
    // dorvan.ini.
    install("DORVAN.EXE");
    run("", "DORVAN.EXE");
    EXPECT_NE(readFile(bin("DORVAN.ini")).find(kVersionLine), std::string::npos);
    EXPECT_FALSE(exists(bin("dorvan.ini")));
}

TEST_F(Program, LogLevelInEveryForm) {
    // Levels 0 and 1 log neither line, 2 logs both. Section and key match in any case, blanks
    // around the equals sign are allowed, and 0x and $ both mark a hexadecimal number. A word such
    // as yes is no number and leaves the default, which logs. The last case shows that LogLevel=5
    // under [Other] does not override the 1 under [COMMON].
    const struct {
        const char* settings;
        Lines expected;
    } cases[] = {
        {"[COMMON]\r\nLogLevel=0\r\n", {}},
        {"[common]\nloglevel = 0x1\n", {}},
        {"[COMMON]\r\nLogLevel=$2\r\n", {kBegin, kEnd}},
        {"[COMMON]\r\nLogLevel=yes\r\n", {kBegin, kEnd}},
        {"[COMMON]\r\nLogLevel=1\r\n[Other]\r\nLogLevel=5\r\n", {}},
    };
    for (const auto& c : cases) {
        writeFile(bin("dorvan.ini"), c.settings);
        // The program appends to its log, so lines left by the case before would be counted in
        // this one.
        std::remove(bin("dorvan.log").c_str());
        run();
        EXPECT_EQ(log(bin("dorvan.log")), c.expected) << c.settings;
    }
}

TEST_F(Program, BooleansAreIntegersAndYesIsTheDefault) {
    // A folder in the log's place makes the open fail for root too, which permission bits would
    // not do.
    testkit::makeDirs(bin("dorvan.log"));  // the default log cannot be opened
    const std::string message = "Error in " + bin("dorvan.log") + ". Log disabled.";
    // Any number but zero shows the message, and $0 is read as zero. The word yes is not a number,
    // so it falls back to the default, which shows it.
    const struct {
        const char* showErrors;
        bool shown;
    } cases[] = {{"2", true}, {"0x1", true}, {"yes", true}, {"0", false}, {"$0", false}};
    for (const auto& c : cases) {
        writeFile(bin("dorvan.ini"),
                  std::string("[COMMON]\r\nShowErrors=") + c.showErrors + "\r\n");
        const Result r = run();
        EXPECT_EQ(r.err.find(message) != std::string::npos, c.shown)
            << c.showErrors << ": " << r.err;
    }
}

TEST_F(Program, ALogInAMissingFolderGivesWayToTheDefault) {
    writeFile(bin("dorvan.ini"), "[COMMON]\r\nlog=" + dir / "nowhere/run.log" + "\r\n");
    writeFile(bin("dorvan.log"), "older\r\n");
    const Result r = run();
    EXPECT_NE(r.err.find("New log name " + bin("dorvan.log")), std::string::npos) << r.err;
    // The log line is replaced where it stands, and the version line is added after it.
    EXPECT_EQ(readFile(bin("dorvan.ini")),
              "[COMMON]\r\nlog=" + bin("dorvan.log") + "\r\n" + kVersionLine);
    // The default log that was there already keeps its lines.
    EXPECT_EQ(log(bin("dorvan.log")), (Lines{"older", kBegin, kEnd}));
    EXPECT_FALSE(exists(dir / "nowhere"));
}

TEST_F(Program, ALogFolderThatVanishedBetweenRuns) {
    testkit::makeDirs(dir / "logs");
    writeFile(bin("dorvan.ini"), "[COMMON]\r\nlog=" + dir / "logs/run.log" + "\r\n");
    // This run shows that the setting works while the folder exists, so the fallback below comes
    // from the removal alone.
    run();
    EXPECT_EQ(log(dir / "logs/run.log"), (Lines{kBegin, kEnd}));
    fs::remove_all(dir / "logs");
    const Result r = run();
    EXPECT_NE(r.err.find("New log name " + bin("dorvan.log")), std::string::npos) << r.err;
    EXPECT_EQ(log(bin("dorvan.log")), (Lines{kBegin, kEnd}));
    EXPECT_NE(readFile(bin("dorvan.ini")).find("log=" + bin("dorvan.log") + "\r\n"),
              std::string::npos);
}

TEST_F(Program, AWriteKeepsEveryOtherLineAndComment) {
    // Mixes what a rewrite could disturb: comments, blank lines, other sections, LF line ends and
    // names in unusual case. The version line must land after LOGLEVEL=2, before the blank line
    // that separates [ARC1], and no second [COMMON] may appear.
    const std::string before =
        "; Dorvane settings\n[ARC0]\nName=rar\nPath=/usr/bin/rar\n\n[Common]\n; quiet\n"
        "LOGLEVEL=2\n\n[ARC1]\nName=7z\n";
    writeFile(bin("dorvan.ini"), before);
    run();
    EXPECT_EQ(readFile(bin("dorvan.ini")),
              "; Dorvane settings\n[ARC0]\nName=rar\nPath=/usr/bin/rar\n\n[Common]\n; quiet\n"
              "LOGLEVEL=2\n" +
                  kVersionLine + "\n[ARC1]\nName=7z\n");
    EXPECT_EQ(log(bin("dorvan.log")), (Lines{kBegin, kEnd}));
}

TEST_F(Program, AnUnwritableProgramFolderGivesWayToTheConfigurationFolder) {
    // Permission bits do not stop root from writing, so under root the program is started as uid
    // 65534 instead.
    const bool root = geteuid() == 0;
    if (root && testkit::shell("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "setpriv is needed to run as an unprivileged user";
    // Mode 0555 still lets the program be read and started, but no file can be created beside it.
    chmod(bin().c_str(), 0555);
    const Result r = run("", "dorvan", root);
    chmod(bin().c_str(), 0755);
    if (!root && access(bin().c_str(), W_OK) == 0)
        GTEST_SKIP() << "folder permissions are not enforced for this user";
    EXPECT_EQ(readFile(config() + "dorvan.ini"), "[COMMON]\r\n" + kVersionLine) << r.err;
    EXPECT_EQ(log(config() + "dorvan.log"), (Lines{kBegin, kEnd}));
    EXPECT_EQ(testkit::listTree(bin()), Lines{"dorvan"});
}

TEST_F(Program, NoWritableFolderAtAllIsReported) {
    const bool root = geteuid() == 0;
    if (root && testkit::shell("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "setpriv is needed to run as an unprivileged user";
    // Written while bin/ still accepts new files; the batch run needs a set file to open.
    writeFile(bin("empty.dvk"), "");
    chmod(bin().c_str(), 0555);
    // Closes the second choice as well: home/cfg does not exist yet and now cannot be made.
    chmod((dir / "home").c_str(), 0555);
    const Result plain = run("", "dorvan", root);
    const Result batch = run("B empty.dvk", "dorvan", root);
    chmod(bin().c_str(), 0755);
    chmod((dir / "home").c_str(), 0777);
    if (!root && access(bin().c_str(), W_OK) == 0)
        GTEST_SKIP() << "folder permissions are not enforced for this user";
    // The message names the path in the configuration folder, the place tried after the program's
    // own.
    EXPECT_NE(plain.err.find("settings file " + config() + "dorvan.ini"), std::string::npos)
        << plain.err;
    EXPECT_NE(batch.err.find("settings file " + config() + "dorvan.ini"), std::string::npos)
        << batch.err;
    EXPECT_NE(batch.status, 0);
    EXPECT_EQ(readFile(bin("empty.dvk")), "");
}

TEST_F(Program, BinaryGarbageInTheSettingsFile) {
    std::string garbage;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The unsigned
    // product wraps by definition, and the top byte is taken because the low bits of such a
    // generator repeat after short periods.
    uint32_t x = 4711;
    for (int i = 0; i < 100000; ++i) {
        x = x * 1103515245u + 12345u;
        garbage += static_cast<char>(x >> 24);
    }
    writeFile(bin("dorvan.ini"), garbage);
    const Result r = run();
    EXPECT_EQ(r.status, 2) << r.err;
    const std::string after = readFile(bin("dorvan.ini"));
    // The old bytes must survive unchanged at the front; the new section is only searched for
    // after them, which leaves open what separates the two.
    EXPECT_EQ(after.substr(0, garbage.size()), garbage);
    EXPECT_NE(after.find("[COMMON]\r\n" + kVersionLine), std::string::npos);
    EXPECT_EQ(log(bin("dorvan.log")), (Lines{kBegin, kEnd}));
}

TEST_F(Program, ATenMegabyteLineInTheSettingsFile) {
    const std::string huge(10 * 1024 * 1024, 'x');
    // The value is read cut to 1023 characters, a name no folder can hold.
    writeFile(bin("dorvan.ini"), huge + "\n[COMMON]\nlog=" + huge + "\n");
    const Result r = run();
    // Cut to 200 characters, since the message may quote the very long log name.
    EXPECT_EQ(r.status, 2) << r.err.substr(0, 200);
    EXPECT_NE(r.err.find("New log name " + bin("dorvan.log")), std::string::npos);
    const std::string after = readFile(bin("dorvan.ini"));
    // The huge first line stays whole, while the replaced log line changes its LF to CRLF.
    EXPECT_EQ(after, huge + "\n[COMMON]\nlog=" + bin("dorvan.log") + "\r\n" + kVersionLine);
    EXPECT_EQ(log(bin("dorvan.log")), (Lines{kBegin, kEnd}));
}

}  // namespace
}  // namespace dorvan
