// End-to-end runs of the built program: its options, what they print where, and what a
// dry run and a rescan do to the trees and the set file.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace dorvan::testkit {
namespace {

using Lines = std::vector<std::string>;

constexpr std::time_t kOld = 1500000000;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class Options : public ProgramCopy {};

TEST_F(Options, HelpVersionAndUnknownOptions) {
    setFile();
    const struct {
        const char* args;
        const char* env;
        int status;
        const char* out;  // what standard output begins with
        const char* err;  // what standard error holds ("" for nothing)
    } cases[] = {
        {"--help", "", 0, "Usage: dorvan [<filename.dvk>]\n", ""},
        {"-h", "", 0, "Usage: dorvan [<filename.dvk>]\n", ""},
        {"-h B set.dvk", "", 0, "Usage: dorvan", ""},
        // With a display the help is still printed, not shown in a box.
        {"--help", "QT_QPA_PLATFORM=offscreen", 0, "Usage: dorvan", ""},
        {"--version", "", 0, "Dorvane (DORVAN) Ver. 2.0\n", ""},
        {"--version", "QT_QPA_PLATFORM=offscreen", 0, "Dorvane (DORVAN) Ver. 2.0\n", ""},
        {"--frobnicate B set.dvk", "", 2, "", "dorvan: unknown option '--frobnicate'\n"},
        {"-x", "", 2, "", "dorvan: unknown option '-x'\n"},
        {"-nx B set.dvk", "", 2, "", "dorvan: unknown option '-x'\n"},
        {"--help=yes", "", 2, "", "dorvan: unknown option '--help=yes'\n"},
        {"-n", "", 2, "", "dorvan: the options -n, --rescan, -q and -v go with a command"},
        {"--rescan set.dvk", "", 2, "", "dorvan: the options -n, --rescan, -q and -v go with"},
        {"-q -v B set.dvk", "", 2, "", "dorvan: -q and -v cannot be given together\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun r = run(c.args, c.env);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(startsWith(r.out, c.out)) << r.out;
        if (*c.err == 0) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_TRUE(startsWith(r.err, c.err)) << r.err;
            // An error names the option, then where to read more: two lines.
            EXPECT_TRUE(contains(r.err, "\ndorvan: Try 'dorvan --help' for more information.\n"))
                << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
        }
        // None of these starts the program: no settings file, no log.
        EXPECT_EQ(listTree(bin()), (Lines{"dorvan", "set.dvk"}));
        EXPECT_FALSE(exists(dir / "home/cfg"));
    }
}

TEST_F(Options, TheHelpNamesEveryOption) {
    const ProgramRun r = run("--help");
    for (const char* option : {"-n, --dry-run", "--rescan", "-q, --quiet", "-v, --verbose",
                               "-h, --help", "--version", "B   - Backup", "S   - Synchronize"})
        EXPECT_TRUE(contains(r.out, option)) << option;
}

TEST_F(Options, ADryRunChangesNothingOnDiskNorTheSetFile) {
    makeTree(data("src/"), {{"a.txt", "1234", kOld}, {"sub/b.txt", "56", kOld}});
    makeTree(data("dst/"), {{"only.txt", "x", kOld}});
    writeFile(bin("dorvan.ini"), "[COMMON]\r\nExistFile=2\r\n");
    const std::string set = setFile();
    const std::string before = readFile(set);
    for (const char* args : {"-n B set.dvk", "--dry-run S set.dvk", "S set.dvk --dry-run"}) {
        SCOPED_TRACE(args);
        const ProgramRun r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(listTree(data("dst/")), Lines{"only.txt"});
        EXPECT_EQ(listTree(data("src/")), (Lines{"a.txt", "sub/b.txt"}));
        EXPECT_EQ(readFile(set), before);
    }
}

TEST_F(Options, RescanFindsAFileDeletedFromTheDestination) {
    makeTree(data("src/"), {{"a.txt", "1234", kOld}, {"b.txt", "56", kOld}});
    setFile();
    ASSERT_EQ(run("B set.dvk").status, 0);
    std::filesystem::remove(data("dst/a.txt"));

    // The stored listing still has the file: a plain run trusts it.
    EXPECT_EQ(run("B set.dvk").status, 0);
    EXPECT_EQ(listTree(data("dst/")), Lines{"b.txt"});

    const ProgramRun r = run("--rescan B set.dvk");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listTree(data("dst/")), (Lines{"a.txt", "b.txt"}));
    EXPECT_EQ(readFile(data("dst/a.txt")), "1234");
}

TEST_F(Options, AnInvisibleDisplayNeverHoldsUpABatchRun) {
    makeTree(data("src/"), {{"a.txt", "1", kOld}});
    // A key line without "=": an error message that a window would show in a box.
    writeFile(bin("bad.dvk"), "[List0]\r\n*source=" + data("src/") + "\r\n*destination " +
                                  data("dst/") + "\r\n*adestination=\r\n");
    for (const char* platform : {"offscreen", "minimal"}) {
        SCOPED_TRACE(platform);
        const ProgramRun r = run("B bad.dvk", std::string("QT_QPA_PLATFORM=") + platform);
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_TRUE(contains(r.err, "Error in bad.dvk line 3")) << r.err;
    }
}

}  // namespace
}  // namespace dorvan::testkit
