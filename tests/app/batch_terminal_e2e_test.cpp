// End-to-end runs of the built program in batch mode, for what reaches a person or a script:
// the errors and the summary on standard error, the plan of a dry run on standard output,
// questions on the terminal, the progress line, and the status of a refused command.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "pseudo_terminal.h"

namespace dorvan::testkit {
namespace {

using Lines = std::vector<std::string>;

// Every file gets a fixed modification time, so kOld + 100 makes one copy of a pair the newer one
// whatever the clock says when the test runs.
constexpr std::time_t kOld = 1500000000;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Builds on ProgramCopy with what these tests share: a set in which both entries fail, and a
// command line that runs the program where it has a terminal to talk to.
class Terminal : public ProgramCopy {
  protected:
    // One entry whose destination lies below a plain file, one whose source is missing.
    std::string failingSet() {
        // Only src/ and the plain file are made. List0 can be read but not written, because plain/
        // asks for a folder where a file stands; List1 names gone/, which does not exist. One run
        // thus meets both a copy error and a scan error.
        makeTree(data("src/"), {{"a.txt", "1", kOld}});
        writeFile(data("plain"), "");
        const std::string path = bin("failing.dvk");
        writeFile(path, "[List0]\r\n*source=" + data("src/") +
                            "\r\n*destination=" + data("plain/") +
                            "\r\n*adestination=\r\n[List1]\r\n*source=" + data("gone/") +
                            "\r\n*destination=" + data("dst/") + "\r\n*adestination=\r\n");
        return path;
    }

    // The command line of a run in bin/ on the pseudo-terminal.
    std::string onTerminal(const std::string& args) const {
        // The arguments go into the shell line unquoted, so a caller can add a redirection such as
        // 2>'file' that applies to the program alone. With --foreground, timeout leaves the
        // program able to read from the terminal, and a run still waiting after 120 seconds is
        // ended instead of hanging the test.
        return "cd '" + bin() + "' && " + environment() + "timeout --foreground 120 ./dorvan " +
               args;
    }
};

// Without options, standard error holds one line per error and then the summary; -q leaves just
// the summary. Status 1 and an empty standard output are expected either way. The missing source
// of List1 is reported ahead of the copy error of List0, although List0 comes first in the set.
TEST_F(Terminal, ErrorsReachStandardErrorWithOneSummaryLine) {
    failingSet();
    const std::string copyError = "cannot open destination folder " + data("plain/") +
                                  " (Not a directory): nothing is copied for this entry";
    const std::string summary = "dorvan: 2 errors; see the log " + bin("dorvan.log");
    const struct {
        const char* options;
        std::string err;
    } cases[] = {
        {"", "dorvan: source " + data("gone/") + "\ndorvan: " + copyError + "\n" + summary + "\n"},
        {"-q ", summary + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ProgramRun r = run(std::string(c.options) + "B failing.dvk");
        EXPECT_EQ(r.status, 1);
        // The scan message says more after the path; the other lines are whole.
        const size_t afterPath = r.err.find('\n');
        ASSERT_NE(afterPath, std::string::npos) << r.err;
        // The first line is compared only up to the length of the expected text, since the program
        // adds a reason after the path. From the first line break on, the output must match
        // exactly, which also rules out further lines.
        if (*c.options == 0) {
            EXPECT_EQ(r.err.substr(0, c.err.find('\n')), c.err.substr(0, c.err.find('\n')))
                << r.err;
            EXPECT_EQ(r.err.substr(afterPath), c.err.substr(c.err.find('\n'))) << r.err;
        } else {
            // With -q the summary is the whole output, so it can be compared exactly.
            EXPECT_EQ(r.err, c.err);
        }
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Terminal, ACleanRunPrintsNothingUnlessVerbose) {
    makeTree(data("src/"), {{"a.txt", "1234", kOld}});
    setFile();
    const ProgramRun quiet = run("B set.dvk");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, "");

    // Only b.txt is left to copy after the first run, which is why the verbose total below counts
    // 1 file and the 2 bytes of "56".
    makeTree(data("src/"), {{"b.txt", "56", kOld}});
    const ProgramRun verbose = run("-v B set.dvk");
    EXPECT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_TRUE(
        contains(verbose.err, "copy file " + data("src/b.txt") + " to " + data("dst/b.txt") + "\n"))
        << verbose.err;
    EXPECT_TRUE(contains(verbose.err, "Total: Copied 1 bytes 2   Errors 0\n")) << verbose.err;
    // The search is case-sensitive: "Errors 0" in the total line does not match, while a message
    // or summary with "error" in it would.
    EXPECT_FALSE(contains(verbose.err, "error")) << verbose.err;
}

TEST_F(Terminal, ACommandRefusedForAMissingPathExitsFour) {
    makeTree(data("src/"), {{"a.txt", "1", kOld}});
    // List1 has no *destination line at all. The message calls it N2, counting entries from 1.
    writeFile(bin("set.dvk"), "[List0]\r\n*source=" + data("src/") +
                                  "\r\n*destination=" + data("dst/") +
                                  "\r\n*adestination=\r\n[List1]\r\n*source=" + data("src/") +
                                  "\r\n*adestination=\r\n");
    for (const char* command : {"B", "S"}) {
        SCOPED_TRACE(command);
        const ProgramRun r = run(std::string(command) + " set.dvk");
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.err, "dorvan: destination path N2 should be filled\n");
        // List0 is complete and could be copied, yet the destination must stay empty: one bad
        // entry refuses the whole command before any copying.
        EXPECT_EQ(listTree(data("dst/")), Lines{});
    }
}

TEST_F(Terminal, ADryRunPrintsThePlanWithTheLettersOfTheDifferencesWindow) {
    // Three files exist on both sides or only in the source, and only.txt just in the destination.
    // For B the plan sends 8 + 4 + 3 = 15 bytes and leaves only.txt out. For S newer.txt goes the
    // other way, so 8 + 4 = 12 bytes go to the destination, 9 come back, and the 2 bytes of
    // only.txt are to be deleted.
    makeTree(data("src/"), {{"new.txt", "1234", kOld},
                            {"deep/er/changed.txt", "new text", kOld + 100},
                            {"newer.txt", "src", kOld}});
    makeTree(data("dst/"), {{"deep/er/changed.txt", "old", kOld},
                            {"newer.txt", "dest copy", kOld + 100},
                            {"only.txt", "xy", kOld}});
    writeFile(bin("dorvan.ini"), "[COMMON]\r\nExistFile=2\r\nNewerFile=2\r\n");
    setFile();
    const std::string heading = "differences from " + data("src/") + " to " + data("dst/") + "\n";
    const struct {
        const char* args;
        std::string plan;
    } cases[] = {
        {"-n B set.dvk",
         heading + "U\t8\tdeep/er/changed.txt\nN\t4\tnew.txt\nO\t3\tnewer.txt\n"
                   "total to destination: 3 files, 15 bytes\ntotal to source: 0 files, 0 bytes\n"},
        {"-n S set.dvk",
         // The copy back is shown with what it copies: the destination's 9 bytes.
         heading + "U\t8\tdeep/er/changed.txt\nN\t4\tnew.txt\nC\t9\tnewer.txt\nD\t2\tonly.txt\n"
                   "total to destination: 2 files, 12 bytes\ntotal to source: 1 file, 9 bytes\n"
                   "total to delete: 1 file, 2 bytes\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun r = run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.plan);
        EXPECT_EQ(r.err, "");
        // The names in the destination must be unchanged after each dry run; the second case also
        // plans from this same tree.
        EXPECT_EQ(listTree(data("dst/")), (Lines{"deep/er/changed.txt", "newer.txt", "only.txt"}));
    }
}

TEST_F(Terminal, AQuestionIsAskedOnTheTerminalNeverIntoTheRedirectedStream) {
    makeTree(data("src/"), {{"keep.txt", "k", kOld}});
    makeTree(data("dst/"), {{"keep.txt", "k", kOld}, {"only.txt", "o", kOld}});
    // ExistFile=0 makes the run ask about only.txt, where the dry run test above, with 2, gets a
    // deletion planned without a question.
    writeFile(bin("dorvan.ini"), "[COMMON]\r\nExistFile=0\r\n");
    setFile();

    // Standard error goes to a file while the terminal stays attached. The reply "2" is paired
    // with the prompt that it answers.
    const TerminalRun r = runOnTerminal(onTerminal("S set.dvk 2>'" + dir / "out/err.txt" + "'"),
                                        {{"1, 2 or 3? ", "2"}});

    EXPECT_EQ(r.status, 0) << r.terminal;
    EXPECT_TRUE(contains(r.terminal, "file \"only.txt\". What do you wish?")) << r.terminal;
    EXPECT_TRUE(contains(r.terminal, "2  Delete")) << r.terminal;
    // An empty file shows that the question did not go to the redirected stream, where a person at
    // the terminal would not see it.
    EXPECT_EQ(readFile(dir / "out/err.txt"), "");
    // "Delete" was the answer.
    EXPECT_EQ(listTree(data("dst/")), Lines{"keep.txt"});
}

TEST_F(Terminal, OnATerminalProgressIsOneLineRewrittenInPlace) {
    makeTree(data("src/"), {{"a.txt", std::string(3000, 'a'), kOld}, {"b.txt", "b", kOld}});
    setFile();

    const TerminalRun r = runOnTerminal(onTerminal("B set.dvk"), {});

    EXPECT_EQ(r.status, 0) << r.terminal;
    // The carriage return goes back to the start of the line and ESC [K erases the rest, so each
    // progress text replaces the one before, even a longer one.
    EXPECT_TRUE(contains(r.terminal, "\r\033[KSearching in " + data("src/"))) << r.terminal;
    // The sizes add up to 3000 + 1 = 3001 bytes, and 3001 / 1024 is shown as 2.9 KiB.
    EXPECT_TRUE(contains(r.terminal, "\r\033[KCopy... 0/2 files, 0 B/2.9 KiB")) << r.terminal;
    // Nothing is left behind on the line when the run ends.
    EXPECT_EQ(r.terminal.substr(r.terminal.size() - 4), "\r\033[K") << r.terminal;
    EXPECT_EQ(listTree(data("dst/")), (Lines{"a.txt", "b.txt"}));
}

}  // namespace
}  // namespace dorvan::testkit
