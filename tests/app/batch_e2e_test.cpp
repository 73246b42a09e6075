// End-to-end runs of the built program in batch mode: "B <file>" and "S <file>" on real
// trees, the saved set, the exit status and what reaches standard error.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

namespace fs = std::filesystem;
using testkit::exists;
using testkit::listedNames;
using testkit::listTree;
using testkit::makeTree;
using testkit::readFile;
using testkit::writeFile;
using Lines = std::vector<std::string>;

// Two fixed times 100,000,000 seconds apart, a little over three years, so which copy is newer
// depends neither on the clock nor on how finely a file system stores times.
constexpr std::time_t kOld = 1500000000;
constexpr std::time_t kNew = 1600000000;

struct Result {
    int status;
    std::string err;
};

// The program copied into bin/ of a fresh folder (it keeps its settings and log beside
// itself), with the trees of the run in data/.
class Batch : public testing::Test {
  protected:
    // The modes are opened because run() can start the program as user 65534, who must be able to
    // pass through the temporary folder and write to home/ without owning either.
    void SetUp() override {
        const char* binary = std::getenv("DORVAN_BINARY");
        // A skip here returns from SetUp and gtest then leaves out the test body, so no test meets
        // the folders half made. An empty value counts as unset.
        if (!binary || !*binary) GTEST_SKIP() << "DORVAN_BINARY is not set";
        chmod(dir.path().c_str(), 0755);
        for (const char* sub : {"bin", "home", "out", "data/src", "data/dst", "data/other"})
            testkit::makeDirs(dir / sub);
        chmod((dir / "out").c_str(), 0777);
        chmod((dir / "home").c_str(), 0777);
        fs::copy_file(binary, bin("dorvan"));
        chmod(bin("dorvan").c_str(), 0755);
    }

    // A trailing slash in the name is kept: data("src/") is the form the set files and log lines
    // use. An empty name gives the folder with its slash.
    std::string bin(const std::string& name = "") const { return dir / ("bin/" + name); }
    std::string data(const std::string& name = "") const { return dir / ("data/" + name); }

    // The COMMON keys of the settings file before the first run.
    void settings(const std::string& lines) {
        writeFile(bin("dorvan.ini"), "[COMMON]\r\n" + lines);
    }

    // A set of one entry from data/src/ to data/dst/, without a stored listing.
    std::string setFile(const std::string& extra = "") {
        const std::string path = bin("set.dvk");
        writeFile(path, "[List0]\r\n*source=" + data("src/") + "\r\n*destination=" + data("dst/") +
                            "\r\n*adestination=" + extra + "\r\n");
        return path;
    }

    // Runs the program from bin/, so a relative name such as set.dvk is looked up there. args goes
    // into the shell command unquoted, so a test quotes a path itself where needed. unprivileged
    // switches to user and group 65534 through setpriv, which needs the tests to run as root.
    Result run(const std::string& args, bool unprivileged = false) const {
        const std::string errFile = dir / "out/stderr.txt";
        std::string command = "cd '" + bin() + "' && ";
        if (unprivileged) command += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        // Without the display variables the run has no windows to open, and with input from
        // /dev/null no question can be answered. HOME and XDG_CONFIG_HOME point into the test
        // folder to keep the user's own settings out of the run. A hang ends after 120 seconds
        // with timeout's status 124, which no test here expects.
        command += "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME='" + dir / "home" +
                   "' XDG_CONFIG_HOME='" + dir / "home/cfg" + "' timeout 120 ./dorvan " + args +
                   " </dev/null 2>'" + errFile + "' >/dev/null";
        const int status = testkit::shell(command);
        return {status, readFile(errFile)};
    }

    Lines log() const { return testkit::readLogMessages(bin("dorvan.log")); }
    // Matches at the start of a line alone: "Total: " picks "Total: Copied 2 ..." but not
    // "SyncTotal: ...", which holds the same text further in.
    Lines logWith(const std::string& prefix) const {
        Lines out;
        for (const std::string& line : log())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    testkit::TempDir dir;
};

TEST_F(Batch, BackupCopiesTheTreeAndSavesTheSetWithItsListing) {
    makeTree(data("src/"), {{"a.txt", "1234", kOld}, {"sub/deep/b.txt", "56", kOld}});
    const std::string set = setFile();

    const Result r = run("B set.dvk");

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listTree(data("dst/")), (Lines{"a.txt", "sub/deep/b.txt"}));
    EXPECT_EQ(readFile(data("dst/a.txt")), "1234");
    const std::string saved = readFile(set);
    // The listing separates folders with backslashes, while listTree gives the names on disk with
    // slashes.
    EXPECT_EQ(listedNames(saved), (Lines{"a.txt", "sub\\deep\\b.txt"}));
    EXPECT_EQ(saved.rfind("[List0]\r\n*source=" + data("src/") + "\r\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("a.txt | "), std::string::npos);
    EXPECT_NE(saved.find(" | 4 | "), std::string::npos) << saved;
    const Lines all = log();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "begin Dorvane (DORVAN) Ver. 2.0");
    EXPECT_EQ(all.back(), "end Dorvane (DORVAN) Ver. 2.0");
    // The 6 bytes are the 4 of a.txt and the 2 of b.txt.
    EXPECT_EQ(logWith("Total: "), (Lines{"Total: Copied 2 bytes 6   Errors 0"}));
    // The settings forced for the run stay in memory.
    EXPECT_EQ(readFile(bin("dorvan.ini")).find("ShowDifference"), std::string::npos);
}

TEST_F(Batch, AFailedCopyMakesTheStatusOne) {
    makeTree(data("src/"), {{"a.txt", "1", kOld}});
    writeFile(data("notadir"), "");
    // The destination is written as a folder but is a regular file, so it cannot be opened and the
    // entry ends before a copy starts: 0 files copied, 1 error counted.
    writeFile(bin("set.dvk"), "[List0]\r\n*source=" + data("src/") + "\r\n*destination=" +
                                  data("notadir/") + "\r\n*adestination=\r\n");

    const Result r = run("B set.dvk");

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "dorvan: cannot open destination folder " + data("notadir/") +
                         " (Not a directory): nothing is copied for this entry\n"
                         "dorvan: 1 error; see the log " +
                         bin("dorvan.log") + "\n");
    EXPECT_EQ(logWith("Total: "), (Lines{"Total: Copied 0 bytes 0   Errors 1"}));
}

TEST_F(Batch, ASetFileThatCannotBeSavedMakesTheStatusOne) {
    // Root is not held back by permission bits, so under root the program is run as user 65534;
    // without setpriv the failure could not be brought about.
    const bool root = geteuid() == 0;
    if (root && testkit::shell("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "setpriv is needed to run as an unprivileged user";
    makeTree(data("src/"), {{"a.txt", "1", kOld}});
    testkit::makeDirs(data("ro"));
    const std::string set = data("ro/set.dvk");
    const std::string text = "[List0]\r\n*source=" + data("src/") +
                             "\r\n*destination=" + data("dst/") + "\r\n*adestination=\r\n";
    writeFile(set, text);
    // The set itself may be written; it is its folder that refuses new names. The save must fail
    // there and not fall back on overwriting the set in place, which these modes would allow.
    chmod(set.c_str(), 0666);
    for (const char* sub : {"", "src", "dst", "other"}) chmod(data(sub).c_str(), 0777);
    chmod(data("ro").c_str(), 0555);
    chmod(bin().c_str(), 0777);

    const Result r = run("B '" + set + "'", root);

    // Put back before the skip below can return, so that the temporary tree can be removed again.
    chmod(data("ro").c_str(), 0755);
    if (!root && r.status == 0) GTEST_SKIP() << "folder permissions are not enforced for this user";
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(set), std::string::npos) << r.err;
    // A failed save does not undo the copy: the backup holds the file though the set does not list
    // it.
    EXPECT_EQ(listTree(data("dst/")), Lines{"a.txt"});
    EXPECT_EQ(readFile(set), text);
}

TEST_F(Batch, ASecondRunPlansNothingAndDoesNotScanTheDestination) {
    makeTree(data("src/"), {{"a.txt", "1", kOld}, {"d/b.txt", "2", kOld}});
    const std::string set = setFile();
    ASSERT_EQ(run("B set.dvk").status, 0);
    fs::remove(bin("dorvan.log"));

    const Result r = run("b set.dvk");

    EXPECT_EQ(r.status, 0) << r.err;
    // A scan of the destination would add a search line for data/dst/. The source has to be
    // compared with the listing the first run saved in the set.
    EXPECT_EQ(logWith("search "), (Lines{"search " + data("src/"), "search done."}));
    EXPECT_EQ(logWith("Total: "), (Lines{"Total: Copied 0 bytes 0   Errors 0"}));
    EXPECT_EQ(listedNames(readFile(set)), (Lines{"a.txt", "d\\b.txt"}));
}

// changed.txt is newer in the source and goes to the destination; older.txt is newer in the
// destination and comes back. Both end alike in all four cases. ExistFile decides about
// only/dest.txt, which the source lacks: with 0 and 1 it stays where it is, with 2 it is deleted,
// with 3 it is copied into the source.
TEST_F(Batch, SynchronizeGivesEachFileItsActionForEachExistFile) {
    struct Case {
        int existFile;
        Lines sourceTree;
        Lines destTree;
    } cases[] = {
        // "Ask" without a terminal to answer on counts as a closed question: left alone.
        {0, {"changed.txt", "older.txt"}, {"changed.txt", "older.txt", "only/dest.txt"}},
        {1, {"changed.txt", "older.txt"}, {"changed.txt", "older.txt", "only/dest.txt"}},
        {2, {"changed.txt", "older.txt"}, {"changed.txt", "older.txt"}},
        {3,
         {"changed.txt", "older.txt", "only/dest.txt"},
         {"changed.txt", "older.txt", "only/dest.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existFile);
        fs::remove(bin("dorvan.log"));
        for (const char* sub : {"src", "dst"}) {
            fs::remove_all(data(sub));
            testkit::makeDirs(data(sub));
        }
        makeTree(data("src/"), {{"changed.txt", "new text", kNew}, {"older.txt", "src", kOld}});
        makeTree(data("dst/"), {{"changed.txt", "old", kOld},
                                {"older.txt", "dest copy", kNew},
                                {"only/dest.txt", "only here", kOld}});
        // NewerFile "Ask" must not be asked: a synchronisation copies newer files back.
        settings("NewerFile=0\r\nExistFile=" + std::to_string(c.existFile) + "\r\n");
        const std::string set = setFile();

        const Result r = run("S set.dvk");

        EXPECT_EQ(r.status, 0) << r.err;
        if (c.existFile == 0) {
            EXPECT_NE(r.err.find("file \"only/dest.txt\". What do you wish?"), std::string::npos)
                << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
        EXPECT_EQ(listTree(data("src/")), c.sourceTree);
        EXPECT_EQ(listTree(data("dst/")), c.destTree);
        EXPECT_EQ(readFile(data("dst/changed.txt")), "new text");
        EXPECT_EQ(readFile(data("src/older.txt")), "dest copy");
        Lines expected = {"changed.txt", "older.txt"};
        // The saved listing names the destination's own file even where the source did not get it
        // (0 and 1); after the deletion (2) it must be gone.
        if (c.existFile != 2) expected.push_back("only\\dest.txt");
        EXPECT_EQ(listedNames(readFile(set)), expected);
        EXPECT_EQ(logWith("SyncTotal: ").size(), 1u);
    }
}

TEST_F(Batch, SynchronizeDeletesOnlyInTheDestination) {
    makeTree(data("src/"), {{"keep.txt", "k", kOld}});
    makeTree(data("dst/"), {{"keep.txt", "k", kOld}, {"gone.txt", "g", kOld}});
    // With ExistFile=2 gone.txt is deleted from the destination because the source lacks it. The
    // other destination holds a file of the same name, which must outlive the run.
    makeTree(data("other/"), {{"gone.txt", "g", kOld}});
    settings("ExistFile=2\r\n");
    setFile(data("other/"));

    const Result r = run("S set.dvk");

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listTree(data("dst/")), (Lines{"keep.txt"}));
    EXPECT_EQ(listTree(data("src/")), (Lines{"keep.txt"}));
    EXPECT_EQ(listTree(data("other/")), (Lines{"gone.txt"}));
    EXPECT_EQ(logWith("delete file "), (Lines{"delete file " + data("dst/gone.txt")}));
}

// An unmounted or vanished source must not empty its backup, and the run says it failed.
TEST_F(Batch, AMissingSourceDeletesNothingAndMakesTheStatusOne) {
    // The source knows neither file, and ExistFile=2 deletes such files: if a missing source
    // counted as an empty one, this run would clear data/dst/.
    makeTree(data("dst/"), {{"a.txt", "a", kOld}, {"sub/b.txt", "b", kOld}});
    settings("ExistFile=2\r\n");
    setFile();
    fs::remove_all(data("src/"));

    const Result r = run("S set.dvk");

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(listTree(data("dst/")), (Lines{"a.txt", "sub/b.txt"}));
    EXPECT_TRUE(logWith("delete file ").empty());
}

TEST_F(Batch, AFailedDeletionMakesTheStatusOne) {
    // The source keeps one file: a source with none is taken for an unmounted disk.
    makeTree(data("src/"), {{"same.txt", "s", kOld}});
    makeTree(data("dst/"), {{"locked.txt", "l", kOld}, {"same.txt", "s", kOld}});
    chmod(data("dst/locked.txt").c_str(), 0444);  // read-only files are not deleted
    settings("ExistFile=2\r\n");
    setFile();

    // POSIX lets an owner delete a read-only file from a writable folder, so the refusal expected
    // here is the program's own rule and holds under root as well.
    const Result r = run("S set.dvk");

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Can't delete file " + data("dst/locked.txt")), std::string::npos)
        << r.err;
    EXPECT_TRUE(exists(data("dst/locked.txt")));
}

TEST_F(Batch, ASetFileWithBadLinesIsReportedAndLeftAsItWas) {
    makeTree(data("src/"), {{"a.txt", "1", kOld}});
    const std::string text = "[List0]\r\n*source=" + data("src/") + "\r\n*destination " +
                             data("dst/") + "\r\n*adestination=\r\n";
    writeFile(bin("set.dvk"), text);

    const Result r = run("B set.dvk");

    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("Error in set.dvk line 3 \"*destination " + data("dst/") + "\""),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
    // Saving what was understood of the set would lose the damaged line, so the text must stay as
    // it was.
    EXPECT_EQ(readFile(bin("set.dvk")), text);
}

TEST_F(Batch, ABadCommandLineIsOneLineAndLeavesTheSetFileAlone) {
    makeTree(data("src/"), {{"a.txt", "1", kOld}});
    const std::string set = setFile();
    const std::string before = readFile(set);
    // Ends the message where the command line itself is wrong (status 2); a set file that cannot
    // be read (status 3) is reported without it.
    const std::string tryHelp = "dorvan: Try 'dorvan --help' for more information.\n";
    struct Case {
        std::string args;
        int status;
        std::string err;
    };
    // A lone word that is not a command is taken as a set file, so missing.dvk alone gives 3. With
    // a second word the first must be a command, so "set.dvk B" gives 2.
    const Case cases[] = {
        {"B", 2, "dorvan: the command B needs a set file: dorvan B <file.dvk>\n" + tryHelp},
        {"X set.dvk", 2,
         "dorvan: unknown command 'X': the commands are B (Backup), S (Synchronize) and V "
         "(Verify)\n" +
             tryHelp},
        {"set.dvk B", 2,
         "dorvan: unknown command 'set.dvk': the commands are B (Backup), S (Synchronize) and V "
         "(Verify)\n" +
             tryHelp},
        {"B set.dvk S set.dvk", 2,
         "dorvan: one set file per run: 'S' is one word too many\n" + tryHelp},
        {"B missing.dvk", 3,
         "dorvan: cannot read the set file missing.dvk: No such file or directory\n"},
        {"missing.dvk", 3,
         "dorvan: cannot read the set file missing.dvk: No such file or directory\n"},
        {"B ../data", 3, "dorvan: cannot read the set file ../data: Is a directory\n"},
        {"B /dev/null", 3, "dorvan: cannot read the set file /dev/null: not a regular file\n"},
        {"--bogus B set.dvk", 2, "dorvan: unknown option '--bogus'\n" + tryHelp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
    }
    // Checked once after the loop, since none of the cases may leave a trace; naming a missing set
    // must not create it either.
    EXPECT_EQ(readFile(set), before);
    EXPECT_EQ(listTree(data("dst/")), Lines{});
    EXPECT_FALSE(exists(bin("missing.dvk")));
}

TEST_F(Batch, AnUnreadableSetFileIsNeverWrittenBack) {
    const bool root = geteuid() == 0;
    if (root && testkit::shell("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "setpriv is needed to run as an unprivileged user";
    const std::string set = setFile();
    const std::string before = readFile(set);
    chmod(bin().c_str(), 0777);
    // Mode 0 takes reading away while bin/ stays writable, so a program that went on with an empty
    // set could still replace the file.
    chmod(set.c_str(), 0);

    const Result r = run("B set.dvk", root);

    chmod(set.c_str(), 0644);
    if (!root && access(set.c_str(), R_OK) == 0 && r.status == 0)
        GTEST_SKIP() << "file permissions are not enforced for this user";
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err, "dorvan: cannot read the set file set.dvk: Permission denied\n");
    EXPECT_EQ(readFile(set), before);
}

// A file that is not a set, a set whose first header is damaged and a read-only set (or one
// in a read-only folder) are each left byte for byte as they were.
TEST_F(Batch, AFileThatIsNotAWholeWritableSetIsLeftAsItWas) {
    // In the cases below, status 3 goes with a file not taken for a set at all, and 1 with a set
    // that has a damaged header or cannot be saved.
    struct Case {
        const char* what;
        std::string text;
        mode_t mode;
        std::string message;
        int status;
        mode_t folderMode = 0755;
    };
    const std::string entry =
        "*source=" + data("src/") + "\r\n*destination=" + data("dst/") + "\r\n*adestination=\r\n";
    const Case cases[] = {
        {"a text file", "Dear Ann,\r\n\r\nthe notes.\r\n" + std::string(12800, 'x'), 0644,
         "Not a backup set file: set.dvk", 3},
        {"a damaged first header", "[Lsit0]\r\n" + entry + "[List1]\r\n" + entry, 0644,
         "Error in set.dvk line 1 \"[Lsit0]\"", 1},
        {"a read-only set", "[List0]\r\n" + entry, 0444, "Error save set.dvk", 1},
        {"a set in a read-only folder", "[List0]\r\n" + entry, 0644, "Error save set.dvk", 1, 0555},
        {"a disk image of NUL bytes", std::string(65536, '\0'), 0644,
         "Not a backup set file: set.dvk", 3},
        {"a byte 26", "\x1a", 0644, "Not a backup set file: set.dvk", 3},
        {"blanks", std::string(100, ' ') + "\r\n\t\r\n", 0644, "Not a backup set file: set.dvk", 3},
    };
    makeTree(data("src/"), {{"a.txt", "1", kOld}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string set = bin("set.dvk");
        // The file of the case before may have mode 0444, which would keep an ordinary user from
        // writing the next text into it.
        fs::remove(set);
        writeFile(set, c.text);
        chmod(set.c_str(), c.mode);
        // In the read-only folder an ordinary user cannot create files, so the settings file and
        // log expected below are those that earlier cases left in bin/: that case must not come
        // first.
        chmod(bin().c_str(), c.folderMode);

        // Runs as the tests' own user. Under root the kernel would allow writing both the 0444 set
        // and in the 0555 folder, yet the save is expected to be refused all the same.
        const Result r = run("B set.dvk");
        chmod(bin().c_str(), 0755);

        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(readFile(set), c.text);
        struct stat st {};
        ASSERT_EQ(stat(set.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        // Nothing is left beside the set; the state a run keeps for the next one aside.
        Lines besideTheSet = listTree(bin());
        std::erase(besideTheSet, "facts-carried");
        EXPECT_EQ(besideTheSet, (Lines{"dorvan", "dorvan.ini", "dorvan.log", "set.dvk"}));
    }
}

// A log past LogMaxSize is moved aside before the run, never during it: the error the
// summary points to is in the log it names, however much the run logs after it.
TEST_F(Batch, TheErrorsOfARunStayInTheLogItsSummaryNames) {
    const bool root = geteuid() == 0;
    if (root && testkit::shell("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "setpriv is needed to run as an unprivileged user";
    for (const char* sub : {"", "out", "data", "data/src", "data/dst"})
        chmod((dir / sub).c_str(), 0777);
    chmod(bin().c_str(), 0777);
    settings("LogMaxSize=1\r\n");
    chmod(bin("dorvan.ini").c_str(), 0666);
    // 1,100,000 bytes is more than 1 << 20 = 1,048,576, enough for this log to be moved aside when
    // the run starts.
    const std::string older(1100000, 'x');
    writeFile(bin("dorvan.log"), older);
    chmod(bin("dorvan.log").c_str(), 0666);
    testkit::makeDirs(data("src/a-locked"));
    writeFile(data("src/a-locked/secret.txt"), "s");
    // Enough files to log more than the limit after the error.
    for (int i = 0; i < 3600; ++i) writeFile(data("src/b/f" + std::to_string(i) + ".txt"), "1");
    chmod(data("src/a-locked").c_str(), 0);
    setFile();
    chmod(bin("set.dvk").c_str(), 0666);

    const Result r = run("B set.dvk", root);

    chmod(data("src/a-locked").c_str(), 0755);
    if (!root && r.status == 0) GTEST_SKIP() << "folder permissions are not enforced for this user";
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("see the log " + bin("dorvan.log")), std::string::npos) << r.err;
    EXPECT_EQ(readFile(bin("dorvan.log.1")), older);
    // The new log passed that size without being moved. The 3600 files get it there if each adds
    // about 292 bytes; shorter log lines would need more files.
    EXPECT_GT(readFile(bin("dorvan.log")).size(), size_t{1} << 20);
    EXPECT_EQ(logWith("cannot read directory " + data("src/a-locked/")).size(), 1u);
    EXPECT_EQ(log().back(), "end Dorvane (DORVAN) Ver. 2.0");
}

// A batch run is one run from its start: the lines of reading its set file, however many,
// stay in the log with the rest of the run, and the log of the run before is moved aside
// whole when the next one starts.
TEST_F(Batch, ARunsLinesStayInOneLogFromItsStart) {
    // At LogLevel=10 the program logs a "read str" line for each listed file it reads from a set.
    // The first run saves a listing of 8000 files, which the second reads back.
    settings("LogMaxSize=1\r\nLogLevel=10\r\n");
    for (int i = 0; i < 8000; ++i) writeFile(data("src/f" + std::to_string(i) + ".txt"), "");
    setFile();
    ASSERT_EQ(run("B set.dvk").status, 0);

    const Result r = run("B set.dvk");

    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string& name : {bin("dorvan.log"), bin("dorvan.log.1")}) {
        const Lines lines = testkit::readLogMessages(name);
        ASSERT_FALSE(lines.empty()) << name;
        EXPECT_EQ(lines.front(), "begin Dorvane (DORVAN) Ver. 2.0") << name;
        EXPECT_EQ(lines.back(), "end Dorvane (DORVAN) Ver. 2.0") << name;
    }
    // All lines of reading the set are in the current log; a move made after the reading would
    // have put them in dorvan.log.1.
    EXPECT_EQ(logWith("read str ").size(), 8000u);
    EXPECT_FALSE(exists(bin("dorvan.log.2")));
}

// A dry run looks and prints; it writes no settings file, no log line and no set file, also
// on a first start.
TEST_F(Batch, ADryRunWritesNoFileAtAll) {
    makeTree(data("src/"), {{"a.txt", "1234", kOld}});
    const std::string set = setFile();
    const std::string before = readFile(set);
    // Both commands use the same folders without a reset, since the first may leave nothing behind
    // for the second to find.
    for (const char* command : {"-n B set.dvk", "-n S set.dvk"}) {
        SCOPED_TRACE(command);
        const Result r = run(command);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(listTree(bin()), (Lines{"dorvan", "set.dvk"}));
        EXPECT_EQ(readFile(set), before);
        EXPECT_EQ(listTree(data("dst/")), Lines{});
        EXPECT_FALSE(exists(dir / "home/cfg"));
    }
}

// A root in a set file is a full path, or one from the home folder; the set is saved with
// the roots as they were written. A relative root would depend on the folder the run was
// started in: it is refused, in batch mode as in the window.
TEST_F(Batch, RootsFromTheHomeFolderRunAndRelativeRootsAreRefused) {
    // run() sets HOME to home/. The two docs folders hold different files, so the copied name
    // tells which was read: a.txt from the home folder, b.txt from the folder the run started in.
    makeTree(dir / "home/docs/", {{"a.txt", "1", kOld}});
    // The run starts in bin/, where a relative root would be found.
    makeTree(bin("docs/"), {{"b.txt", "2", kOld}});
    struct Case {
        std::string source;
        int status;
        std::string err;
        Lines copied;
    };
    const Case cases[] = {
        {"~/docs/", 0, "", {"a.txt"}},
        {"docs/",
         4,
         "dorvan: source path N1: \"docs/\" is not a full path: begin it with /, or with ~ for "
         "your home folder\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Empties the destination, or a.txt of the first case would still be there in the second,
        // which expects no files.
        fs::remove_all(data("dst"));
        testkit::makeDirs(data("dst"));
        const std::string text = "[List0]\r\n*source=" + c.source +
                                 "\r\n*destination=" + data("dst/") + "\r\n*adestination=\r\n";
        writeFile(bin("set.dvk"), text);
        const Result r = run("B set.dvk");
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(listTree(data("dst/")), c.copied);
        const std::string saved = readFile(bin("set.dvk"));
        // The saved source must still read ~/docs/, not the expanded path, and a refused docs/ is
        // left as written too.
        EXPECT_EQ(saved.rfind("[List0]\r\n*source=" + c.source + "\r\n", 0), 0u) << saved;
    }
}

}  // namespace
}  // namespace dorvan
