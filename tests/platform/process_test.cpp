#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::TempDir;
using Args = std::vector<std::string>;

struct SplitCase {
    const char* line;
    Args expected;
};

class SplitsCommandLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitsCommandLines, ByTheWindowsRules) {
    EXPECT_EQ(splitCommandLine(GetParam().line), GetParam().expected) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitsCommandLines,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{" \t ", {}}, SplitCase{"a b  c", {"a", "b", "c"}},
        SplitCase{"  lead and trail \t", {"lead", "and", "trail"}}, SplitCase{"a\tb", {"a", "b"}},
        SplitCase{"\"a b\" c", {"a b", "c"}}, SplitCase{"a\"b c\"d", {"ab cd"}},
        SplitCase{"\"a\"b\"c\"", {"abc"}}, SplitCase{"\"\"", {""}},
        SplitCase{"a \"\" b", {"a", "", "b"}},
        SplitCase{"\"unterminated arg", {"unterminated arg"}},
        // backslashes before a quote: 2n give n and toggle, 2n+1 give n and a quote
        SplitCase{"\\\"a", {"\"a"}}, SplitCase{"\\\\\"a b\"", {"\\a b"}},
        SplitCase{"\\\\\\\"a", {"\\\"a"}}, SplitCase{"\"x \\\" y\"", {"x \" y"}},
        SplitCase{"\\\\\\\\\"q\"", {"\\\\q"}},
        // other backslashes are literal
        SplitCase{"a\\\\b", {"a\\\\b"}}, SplitCase{"C:\\dir\\", {"C:\\dir\\"}},
        SplitCase{"\"C:\\Program Files\\x.exe\" -y", {"C:\\Program Files\\x.exe", "-y"}},
        // nothing of a shell: quotes of other kinds, variables and separators are text
        SplitCase{"'single quoted'", {"'single", "quoted'"}},
        SplitCase{"a;rm -rf x|y $HOME `id`", {"a;rm", "-rf", "x|y", "$HOME", "`id`"}},
        SplitCase{"a\nb", {"a\nb"}},
        // the archiver's command line
        SplitCase{"rar.exe u  D:\\bk\\arcbkup1 @\"list\"  -v1440k",
                  {"rar.exe", "u", "D:\\bk\\arcbkup1", "@list", "-v1440k"}},
        SplitCase{"rar.exe u  /bk/arcbkup1 @\"my list\" ",
                  {"rar.exe", "u", "/bk/arcbkup1", "@my list"}}));

// Waits for a file the started program writes; the program runs on its own.
bool waitForFile(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        if (testkit::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// True when this process has no child at all, running or ended.
bool noChildLeft() {
    int status = 0;
    return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A script that writes its arguments, one a line, then its process and session ids.
std::string writeScript(const std::string& dir) {
    testkit::makeDirs(dir);
    const std::string script = dir + "/record args.sh";
    testkit::writeFile(script,
                       "#!/bin/sh\n"
                       "out=\"$(dirname \"$0\")/out\"\n"
                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n"
                       "echo \"$$ $(cut -d' ' -f6 /proc/$$/stat)\" >> \"$out.tmp\"\n"
                       "mv \"$out.tmp\" \"$out\"\n");
    chmod(script.c_str(), 0755);
    return script;
}

TEST(StartDetached, RunsTheProgramWithItsArgumentsUntouched) {
    TempDir tmp;
    const std::string dir = tmp / "with blank";
    const std::string script = writeScript(dir);

    ASSERT_EQ(startDetached("\"" + script + "\" \"a b\" 'c' $HOME;x \"q\\\"uote\""), 0);
    // Nothing of ours is left to reap: the program is not our child.
    EXPECT_TRUE(noChildLeft());

    ASSERT_TRUE(waitForFile(dir + "/out"));
    const std::vector<std::string> out = lines(testkit::readFile(dir + "/out"));
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], "a b");
    EXPECT_EQ(out[1], "'c'");
    EXPECT_EQ(out[2], "$HOME;x");
    EXPECT_EQ(out[3], "q\"uote");
    // The program leads a session of its own.
    std::istringstream ids(out[4]);
    long pid = 0, sid = 0;
    ids >> pid >> sid;
    EXPECT_GT(pid, 0);
    EXPECT_EQ(sid, pid);
    EXPECT_NE(sid, static_cast<long>(getsid(0)));
    EXPECT_TRUE(noChildLeft());
}

TEST(StartDetached, FindsTheProgramOnThePath) {
    TempDir tmp;
    const std::string out = tmp / "touched";
    ASSERT_EQ(startDetached("touch " + out), 0);
    EXPECT_TRUE(waitForFile(out));
    EXPECT_TRUE(noChildLeft());
}

TEST(StartDetached, AMissingProgramGivesENOENT) {
    TempDir tmp;
    EXPECT_EQ(startDetached("dorvan-no-such-program-4711 arg"), ENOENT);
    EXPECT_EQ(startDetached("\"" + tmp / "missing.exe" + "\""), ENOENT);
    EXPECT_EQ(startDetached(""), ENOENT);
    EXPECT_EQ(startDetached("   "), ENOENT);
    EXPECT_EQ(startDetached("\"\" x"), ENOENT);
    EXPECT_TRUE(noChildLeft());
}

TEST(StartDetached, AFileThatCannotRunGivesItsError) {
    TempDir tmp;
    const std::string plain = tmp / "plain.txt";
    testkit::writeFile(plain, "not a program\n");
    chmod(plain.c_str(), 0644);
    EXPECT_EQ(startDetached(plain), EACCES);
    EXPECT_TRUE(noChildLeft());
}

}  // namespace
}  // namespace dorvan::platform
