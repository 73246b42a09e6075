/*
 * Drives Archive1Click, and at the end checkArchiver, over a real folder tree, with small shell
 * scripts standing in for the archiver program. A test writes the archiver sections to the
 * settings file, queues the dialog answers in the scripted port, and then runs the command, so
 * both must be ready before the click. Results are read back from what the run leaves behind: the
 * log, the port's messages, the list file, the destination listings and the session's totals and
 * flags. The parameterized part checks how a command line is put together; the single tests cover
 * starting, recording, refusing and cancelling.
 */
#include "commands/archive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cctype>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/error_text.h"
#include "ports/archiver_dialog.h"
#include "ports/differences_table.h"
#include "testkit/case_name.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;

// PATH with a folder of our own in front, so that the bare default program name "rar"
// starts a harmless script of the test.
class ScopedPath {
  public:
    explicit ScopedPath(const std::string& front) {
        const char* old = std::getenv("PATH");
        // An unset PATH and an empty one both leave m_old empty, so this flag tells the destructor
        // whether to set the variable again or to remove it.
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv("PATH", (front + ":" + (old ? old : "/usr/bin:/bin")).c_str(), 1);
    }
    ~ScopedPath() {
        if (m_had)
            setenv("PATH", m_old.c_str(), 1);
        else
            unsetenv("PATH");
    }

  private:
    bool m_had = false;
    std::string m_old;
};

// The current directory, where relative list files go.
class ScopedCwd {
  public:
    explicit ScopedCwd(const std::string& dir) {
        char buf[4096];
        // When getcwd fails m_old stays empty, and the destructor then leaves the current
        // directory as it is instead of changing to an empty path.
        if (getcwd(buf, sizeof buf)) m_old = buf;
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~ScopedCwd() {
        if (!m_old.empty()) {
            EXPECT_EQ(chdir(m_old.c_str()), 0);
        }
    }

  private:
    std::string m_old;
};

// The ASSERT needs a function that returns void, and it leaves this helper alone: a caller goes on
// after a failed chmod.
void writeScript(const std::string& path, const std::string& body) {
    testkit::writeFile(path, "#!/bin/sh\n" + body);
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that itself contains what is
    // not expanded again. what must not be empty, as an empty string is found at every position
    // and the loop would not end.
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The port's events less the scanner's progress windows.
std::vector<std::string> userEvents(const ScriptedPort& port) {
    std::vector<std::string> out;
    // rfind with position 0 is a test for a prefix. The event that shows the main window is
    // dropped as well, so an empty result means that the user saw no dialog, question or message.
    for (const auto& e : port.events())
        if (e.rfind("progress", 0) != 0 && e != "show main window") out.push_back(e);
    return out;
}

// Waits for a file that a started process writes; gives false when it never comes.
bool waitForFile(const std::string& path) {
    // 600 rounds of 50 ms give about 30 seconds, longer than the 20 seconds or so for which the
    // recorder script below holds on by itself.
    for (int i = 0; i < 600; ++i) {
        if (testkit::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// One directory entry over a real tree with an empty, current destination listing; the
// review is off unless a test turns it on. "rar" on PATH is a script that does nothing.
class Archive : public ::testing::Test {
  protected:
    // The two source files hold 3 and 2 bytes, numbers that the totals below count on. The scripts
    // must be in place before a test runs the command, since the default program name is looked up
    // on PATH.
    void SetUp() override {
        testkit::makeTree(work / "src/", {{"a.txt", "aaa"}, {"sub/b.doc", "bb"}});
        testkit::makeDirs(work / "dst");
        testkit::makeDirs(work / "bin");
        writeScript(work / "bin/rar", "exit 0\n");
        writeScript(work / "noop", "exit 0\n");
        addListedEntry(work / "src/", work / "dst");
        ts.session.settings.ShowDifference = false;
    }
    // With destListed true and a listing in place, the command does not stop to ask whether to
    // check the files on the destination. Clearing the flag again brings that question back, as
    // the batch mode test does. Gives the index of the new entry, for use with entry().
    int addListedEntry(const std::string& source, const std::string& destination,
                       bool single = false) {
        const int at = ts.addEntry(source, destination, "", single);
        ts.session.BackupSet[at].destList = std::make_unique<Listing>();
        ts.session.BackupSet[at].destListed = true;
        return at;
    }
    tslot1& entry(int i) { return ts.session.BackupSet[i]; }
    // $W is the work folder (without its last "/"), $NOOP a script that does nothing.
    std::string expand(const std::string& text) const {
        std::string w = work.path();
        w.pop_back();
        return replaceAll(replaceAll(text, "$NOOP", work / "noop"), "$W", w);
    }
    // Called when ts already exists, so the tests rely on the file being read when a command runs,
    // not when the session is built.
    void ini(const std::string& text) { testkit::writeFile(ts.dir / "dorvan.ini", expand(text)); }
    // The slash operator binds tighter than the plus, so each line is a full path with its CRLF
    // already attached. The last line ends in CRLF too.
    std::string srcList() const { return work / "src/a.txt\r\n" + work / "src/sub/b.doc\r\n"; }

    TestSession ts;
    // Declared before path and cwd because both are built from it. Members are destroyed in
    // reverse, so the old current directory and the old PATH are back before this folder object
    // goes away.
    testkit::TempDir work;
    ScopedPath path{work / "bin"};
    ScopedCwd cwd{work.path()};
};

// A fill function's result closes the archiver dialog: 2 gives the command up, 1 lets it go on
// with the values left in the dialog.
int cancel(ArchiverDialog&) {
    return 2;
}

// The ini, commandLine and listFile texts may hold $W and $NOOP, which can be expanded only inside
// the test, when its work folder exists.
struct LineCase {
    const char* what;
    std::string ini;
    std::function<int(ArchiverDialog&)> fill;
    std::string commandLine;
    std::string listFile;
};

class ArchiveCommandLine : public Archive, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ArchiveCommandLine, IsBuiltPieceByPieceAndStarted) {
    const LineCase& c = GetParam();
    ini(c.ini);
    ts.port.answerArchiver(c.fill);
    // No keeps the listings out of these cases, which look at the command line and the list file.
    ts.port.answerConfirm(Answer::No);

    Archive1Click(ts.session);

    // The spaces are part of what is checked. Options stand between two spaces, so empty ones
    // leave "u  /bk" and "-m5" gives "u -m5 /bk". Without a volume switch the line ends in one
    // space, and the log adds " done successful" after it.
    EXPECT_EQ(ts.logWith("Exec "),
              (std::vector<std::string>{"Exec " + expand(c.commandLine) + " done successful"}));
    EXPECT_EQ(testkit::readFile(expand(c.listFile)), srcList());
    EXPECT_EQ(ts.port.busyText(), kReady);
}

// Fills the dialog with the folder /bk and a volume size. As the cases show, choice 1 adds k to
// the size, 2 adds b, 3 adds nothing, and 0 or -1 leaves the whole switch out. The size is
// captured by value because the function runs long after this call has returned.
std::function<int(ArchiverDialog&)> volume(int choice, std::string size) {
    return [choice, size](ArchiverDialog& d) {
        d.path = "/bk";
        d.volumeChoice = choice;
        d.volumeSize = size;
        return 1;
    };
}

// With no key but the name, the rest falls back to defaults: program rar, command u, archive
// arcbkup1 and the list file "list", which lands in the current directory and so in $W.
const char* kOnlyName = "[ARC0]\r\nName=rar\r\n";

INSTANTIATE_TEST_SUITE_P(
    Commands, ArchiveCommandLine,
    ::testing::Values(
        LineCase{"Kbytes", kOnlyName, volume(1, "1440"), "rar u  /bk/arcbkup1 @\"list\"  -v1440k",
                 "$W/list"},
        LineCase{"bytes", kOnlyName, volume(2, "1440"), "rar u  /bk/arcbkup1 @\"list\"  -v1440b",
                 "$W/list"},
        LineCase{"x 1000 bytes", kOnlyName, volume(3, "1440"),
                 "rar u  /bk/arcbkup1 @\"list\"  -v1440", "$W/list"},
        LineCase{"no multi volumes", kOnlyName, volume(0, "1440"), "rar u  /bk/arcbkup1 @\"list\" ",
                 "$W/list"},
        LineCase{"no choice", kOnlyName, volume(-1, "1440"), "rar u  /bk/arcbkup1 @\"list\" ",
                 "$W/list"},
        LineCase{"multi below 0 disables the group unselected",
                 "[ARC0]\r\nName=rar\r\nmulti=-1\r\nvolume=1440\r\n",
                 [](ArchiverDialog& d) {
                     // The size from the section is still shown in the disabled group, yet with no
                     // choice selected no -v switch reaches the command line.
                     EXPECT_FALSE(d.volumeEnabled);
                     EXPECT_EQ(d.volumeChoice, -1);
                     EXPECT_EQ(d.volumeSize, "1440");
                     d.path = "/bk";
                     return 1;
                 },
                 "rar u  /bk/arcbkup1 @\"list\" ", "$W/list"},
        LineCase{"a disabled group keeps bytes",
                 "[ARC0]\r\nName=a\r\nmulti=2\r\nvolume=10\r\n"
                 "[ARC1]\r\nName=b\r\nmulti=-1\r\nvolume=700\r\ndefName=other\r\nopt=-m5\r\n",
                 [](ArchiverDialog& d) {
                     d.path = "/bk";
                     // The change to ARC1 disables the group but keeps choice 2 from ARC0, so the
                     // 700 of ARC1 comes out as -v700b.
                     d.onch(1);
                     EXPECT_FALSE(d.volumeEnabled);
                     return 1;
                 },
                 "rar u -m5 /bk/other @\"list\"  -v700b", "$W/list"},
        LineCase{"a typed name reads section -1",
                 "[ARC0]\r\nName=a\r\nrun=$NOOP\r\ncomm=a\r\nlistfile=$W/own.lst\r\n"
                 "defName=mine\r\n",
                 [](ArchiverDialog& d) {
                     d.path = "/bk";
                     // No section belongs to index -1, so program, command and list file are the
                     // defaults and not those of ARC0. The archive is still called mine, because
                     // the dialog took that name from ARC0 when it opened.
                     d.chosen = -1;
                     d.typedText = "my own";
                     return 1;
                 },
                 "rar u  /bk/mine @\"list\" ", "$W/list"},
        LineCase{"ARC0 and ARC2 without ARC1: the second reads ARC1",
                 "[ARC0]\r\nName=a\r\nrun=$NOOP\r\ncomm=a\r\nlistfile=$W/own.lst\r\n"
                 "[ARC2]\r\nName=c\r\nrun=$W/missing\r\ncomm=x\r\nlistfile=$W/c.lst\r\n",
                 [](ArchiverDialog& d) {
                     EXPECT_EQ(d.names, (std::vector<std::string>{"a", "c"}));
                     d.path = "/bk";
                     // Index 1 in names is "c", but the section read is ARC1, which is not there.
                     // The defaults are used, and neither the missing program nor c.lst of ARC2
                     // plays a part.
                     d.onch(1);
                     return 1;
                 },
                 "rar u  /bk/arcbkup1 @\"list\" ", "$W/list"},
        LineCase{"every key of the section",
                 "[ARC0]\r\nName=a\r\nrun=$NOOP\r\ncomm=a\r\nopt=-r -y\r\nlistfile=$W/own.lst\r\n"
                 "defName=set\r\nmulti=1\r\nvolume=5\r\n",
                 [](ArchiverDialog& d) {
                     // The folder already ends in a slash and the result is /bk/set, with no
                     // second slash put in.
                     d.path = "/bk/";
                     return 1;
                 },
                 "$NOOP a -r -y /bk/set @\"$W/own.lst\"  -v5k", "$W/own.lst"},
        LineCase{"the path of the selected destination", kOnlyName,
                 [](ArchiverDialog&) { return 1; }, "rar u  $W/dst/arcbkup1 @\"list\" ", "$W/list"},
        LineCase{"an empty path", kOnlyName,
                 [](ArchiverDialog& d) {
                     // An empty folder gives the bare archive name, with no slash before it. It is
                     // accepted, unlike the relative folder "bk" in a later test.
                     d.path.clear();
                     return 1;
                 },
                 "rar u  arcbkup1 @\"list\" ", "$W/list"}),
    testkit::caseName<LineCase>);

TEST_F(Archive, TheDialogOpensOnTheFirstArchiver) {
    ini("[ARC0]\r\nName=A\r\ndefName=n0\r\nopt=-o\r\nmulti=3\r\nvolume=9\r\n"
        "[ARC3]\r\nName=C\r\n");
    // The checks run while the dialog is open, and the 2 at the end cancels it so that nothing is
    // started. The gap between ARC0 and ARC3 does not end the search for names.
    ts.port.answerArchiver([this](ArchiverDialog& d) {
        EXPECT_EQ(d.names, (std::vector<std::string>{"A", "C"}));
        EXPECT_EQ(d.chosen, 0);
        EXPECT_EQ(d.name, "n0");
        EXPECT_EQ(d.path, work / "dst");
        EXPECT_EQ(d.options, "-o");
        EXPECT_EQ(d.volumeChoice, 3);
        EXPECT_TRUE(d.volumeEnabled);
        EXPECT_EQ(d.volumeSize, "9");
        return 2;
    });

    Archive1Click(ts.session);

    // The number is the count of names found; the test without any named archiver gets 0 there.
    EXPECT_EQ(ts.logWith("combobox"),
              (std::vector<std::string>{"combobox=2", "combobox!", "combobox!"}));
}

TEST_F(Archive, TheOtherDestinationGivesThePathWhenItsBoxIsTicked) {
    ini(kOnlyName);
    // Both the entry's second destination and the ticked box are set here; the path must then come
    // from adestination and not from work/dst.
    entry(0).adestination = work / "other";
    ts.port.setOtherDestChecked(true);
    ts.port.answerArchiver([this](ArchiverDialog& d) {
        EXPECT_EQ(d.path, work / "other");
        return 2;
    });

    Archive1Click(ts.session);
}

TEST_F(Archive, StartsWithoutWaitingAndYesRecordsTheArchivedFiles) {
    testkit::makeTree(work / "docs/", {{"report.txt", "report"}});
    addListedEntry(work / "docs/report.txt", work / "dst2", true);
    // This record does not match the 3 bytes of the source's a.txt, which makes it the one updated
    // file. The files sub/b.doc and report.txt are in no destination listing and count as the two
    // new ones.
    entry(0).destList->AddObject(
        "a.txt", std::make_unique<tfileinfo>(tfileinfo{1, 99, 32, 0, false, false, 99}));
    // The destination holds a file, so its listing is taken as it is.
    testkit::makeTree(work / "dst/", {{"a.txt", "a"}});
    ts.session.settings.ShowDifference = true;
    // The folder must exist before the recorder starts. The script writes its arguments under a
    // temporary name and renames them, so args appears whole, and it writes "finished" last. Its
    // wait for "go" ends after 400 rounds of 0.05 seconds, so a test that fails early does not
    // leave it running for good.
    const std::string out = work / "out/";
    testkit::makeDirs(out);
    // Records its arguments and the list, then holds on until the test lets it go.
    writeScript(work / "recorder",
                "out=" + out + "\n" +
                    "for a in \"$@\"; do case \"$a\" in @*) cp \"${a#@}\" \"$out/list.copy\";; "
                    "esac; done\n"
                    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out/args.tmp\"\n"
                    "mv \"$out/args.tmp\" \"$out/args\"\n"
                    "i=0; while [ ! -e \"$out/go\" ] && [ $i -lt 400 ]; do sleep 0.05; "
                    "i=$((i+1)); done\n"
                    "echo done > \"$out/finished\"\n");
    ini("[ARC0]\r\nName=rec\r\nrun=$W/recorder\r\ncomm=a\r\nopt=-ep1\r\n"
        "listfile=$W/arc.lst\r\n");
    // Two reviews are answered, the first with 2 and the second with 1 after a mark is toggled.
    // The checks below still count three files, so neither answer takes a file out of the archive.
    ts.port.answerDifferences([](DifferencesTable&) { return 2; });
    ts.port.answerDifferences([](DifferencesTable& t) {
        // Row 0 is passed over, and the loop stops at the first row that lets its mark be toggled.
        for (int row = 1; row < t.rowCount(); ++row)
            if (t.toggleMark(row)) return 1;
        ADD_FAILURE() << "no file row";
        return 1;
    });
    ts.port.answerArchiver(volume(1, "1440"));
    ts.port.answerConfirm(Answer::Yes);

    Archive1Click(ts.session);

    // The script writes "finished" after it sees "go" or gives up waiting. Its absence here shows
    // that the command came back while the archiver was still running.
    EXPECT_FALSE(testkit::exists(out + "finished")) << "the command waited for the archiver";
    testkit::writeFile(out + "go", "");
    // Once "finished" is there, args and list.copy are complete and can be read.
    ASSERT_TRUE(waitForFile(out + "finished"));
    const std::string args = testkit::readFile(out + "args");
    // The lengths 21 and 9 are needed because a string built from a plain literal would stop at
    // the first zero byte. The program gets the list name without the quotes of the logged line,
    // and the double space makes no empty argument.
    const std::string expected = std::string("a\0-ep1\0/bk/arcbkup1\0@", 21) + work / "arc.lst" +
                                 std::string("\0-v1440k\0", 9);
    EXPECT_EQ(args, expected);
    const std::string list = srcList() + work / "docs/report.txt\r\n";
    // The copy shows the list as the archiver saw it, with the files of both entries in one list;
    // the next check shows that the original is still there afterwards.
    EXPECT_EQ(testkit::readFile(out + "list.copy"), list);
    EXPECT_EQ(testkit::readFile(work / "arc.lst"), list);

    const std::string commandLine =
        work / "recorder a -ep1 /bk/arcbkup1 @\"" + work / "arc.lst\"  -v1440k";
    // The bytes are 3 + 2 + 6 = 11. Being the last event, this message also shows that nothing
    // else is asked or reported after the Yes.
    EXPECT_EQ(ts.port.events().back(),
              "message: Total:\r   Archived:3  bytes 11\r\rFound:\r"
              "   new files:2\r   updated files:1");
    EXPECT_EQ(ts.logWith("Exec "),
              (std::vector<std::string>{"Exec " + commandLine + " done successful"}));
    EXPECT_EQ(ts.logWith("Total: Archived "),
              (std::vector<std::string>{"Total: Archived 3  bytes 11"}));
    EXPECT_EQ(ts.logWith("        found new files "),
              (std::vector<std::string>{"        found new files 2   update files 1"}));

    const Listing& first = *entry(0).destList;
    // One old record and two archived files give two records, not three, because a.txt is replaced
    // and not added again. Names in a listing use a backslash between folders.
    ASSERT_EQ(first.Count(), 2);
    EXPECT_EQ(first.Name(0), "a.txt");
    EXPECT_EQ(first.Record(0)->size, 3);  // the new record in place of the old one
    EXPECT_EQ(first.Name(1), "sub\\b.doc");
    EXPECT_EQ(first.Record(1)->size, 2);
    // The time comes from the source's record, so the listing describes the archived file and not
    // the moment of the archiving.
    EXPECT_EQ(first.Record(1)->time, entry(0).sourceList->Record(1)->time);
    ASSERT_EQ(entry(1).destList->Count(), 1);
    EXPECT_EQ(entry(1).destList->Name(0), "report.txt");
    EXPECT_EQ(ts.session.totals.CopiedCount, 3);
    EXPECT_EQ(ts.session.totals.CopiedBytes, 11);
    EXPECT_TRUE(ts.session.Modified);
    EXPECT_EQ(ts.port.busyText(), kReady);
}

TEST_F(Archive, NoKeepsTheListingsButMarksTheSetChanged) {
    ini(kOnlyName);
    ts.port.answerArchiver([](ArchiverDialog&) { return 1; });
    ts.port.answerConfirm(Answer::No);

    Archive1Click(ts.session);

    // The two files found stay out of the listing and the totals: the message says Archived:0
    // beside new files:2.
    EXPECT_EQ(entry(0).destList->Count(), 0);
    EXPECT_EQ(ts.session.totals.CopiedCount, 0);
    // The archiver did start, and that is enough to mark the set; where the start fails, the flag
    // stays false.
    EXPECT_TRUE(ts.session.Modified);
    EXPECT_EQ(ts.port.messages().back(),
              "Total:\r   Archived:0  bytes 0\r\rFound:\r   new files:2\r   updated files:0");
}

TEST_F(Archive, AMissingArchiverIsReportedWithItsErrorAndChangesNothing) {
    ini("[ARC0]\r\nName=x\r\nrun=$W/no-such-archiver\r\nlistfile=$W/arc.lst\r\n");
    ts.port.answerArchiver([](ArchiverDialog& d) {
        d.path = "/bk";
        return 1;
    });

    Archive1Click(ts.session);

    const std::string commandLine =
        work / "no-such-archiver u  /bk/arcbkup1 @\"" + work / "arc.lst\" ";
    // The 2 is the value of ENOENT, whose text follows it in parentheses.
    const std::string error = "2 (" + platform::systemErrorText(ENOENT) + ")";
    // The failed check does not end the command: the start is still tried, its failure is the
    // second message, and the totals still come last with the two new files found.
    EXPECT_EQ(ts.port.messages(),
              (std::vector<std::string>{
                  "arhiver \"" + work / "no-such-archiver\" not found",
                  "Can't run " + commandLine + "  Error #" + error,
                  "Total:\r   Archived:0  bytes 0\r\rFound:\r   new files:2\r   updated files:0"}));
    EXPECT_EQ(ts.logWith("Exec "),
              (std::vector<std::string>{"Exec " + commandLine + " :Error #" + error}));
    EXPECT_FALSE(ts.session.Modified);
    EXPECT_EQ(entry(0).destList->Count(), 0);
    EXPECT_EQ(ts.port.busyText(), kReady);
}

TEST_F(Archive, AListInAMissingFolderEndsTheCommandBeforeTheStart) {
    ini("[ARC0]\r\nName=x\r\nrun=$NOOP\r\nlistfile=$W/missing/arc.lst\r\n");
    ts.port.answerArchiver([](ArchiverDialog&) { return 1; });
    // Taken after the settings are written, though those lie in the session's own folder. The
    // comparison below then shows that the command created nothing in the work folder.
    const auto before = testkit::listTree(work.path());

    Archive1Click(ts.session);

    const std::string text = "Error create list file " + work / "missing/arc.lst";
    EXPECT_EQ(ts.port.messages(), (std::vector<std::string>{text}));
    EXPECT_EQ(ts.logWith("Error create"), (std::vector<std::string>{text}));
    EXPECT_TRUE(ts.logWith("Exec ").empty());
    // The command ends at the list file, so even the closing totals are left out, unlike after a
    // failed start.
    EXPECT_TRUE(ts.logWith("Total:").empty());
    EXPECT_EQ(testkit::listTree(work.path()), before);
    EXPECT_FALSE(ts.session.Modified);
    EXPECT_EQ(ts.port.busyText(), kReady);
}

TEST_F(Archive, ARelativeArchiveFolderIsRefusedBeforeAnythingIsWritten) {
    ini("[ARC0]\r\nName=x\r\nrun=$NOOP\r\nlistfile=$W/arc.lst\r\n");
    ts.port.answerArchiver([](ArchiverDialog& d) {
        d.path = "bk";
        return 1;
    });

    Archive1Click(ts.session);

    EXPECT_EQ(ts.port.messages(),
              (std::vector<std::string>{
                  "\"bk\" is not a full path: begin it with /, or with ~ for your home folder"}));
    // The list's folder exists, so the list could have been written; that it is not there shows
    // the path is checked first.
    EXPECT_FALSE(testkit::exists(work / "arc.lst"));
    EXPECT_TRUE(ts.logWith("Exec ").empty());
    EXPECT_FALSE(ts.session.Modified);
    EXPECT_EQ(ts.port.busyText(), kReady);
}

TEST_F(Archive, ACancelledDialogWritesAndStartsNothing) {
    ini("[ARC0]\r\nName=x\r\nrun=$NOOP\r\n");
    ts.port.answerArchiver(cancel);
    // No listfile key is set, so a list would go to "list" in the current directory. That is the
    // work folder, where this comparison would show it.
    const auto before = testkit::listTree(work.path());

    Archive1Click(ts.session);

    EXPECT_EQ(testkit::listTree(work.path()), before);
    EXPECT_TRUE(ts.port.messages().empty());
    EXPECT_TRUE(ts.logWith("Exec ").empty());
    EXPECT_EQ(ts.port.busyText(), kReady);
}

TEST_F(Archive, WithoutArchiverNamesTheCommandEndsQuietly) {
    // ARC0 has no Name and ARC1 has "-" for one; neither counts as an archiver, so the dialog does
    // not open and no answer is queued for it.
    ini("[ARC0]\r\nrun=$NOOP\r\n[ARC1]\r\nName=-\r\n");

    Archive1Click(ts.session);

    EXPECT_TRUE(userEvents(ts.port).empty());
    EXPECT_EQ(ts.logWith("combobox"), (std::vector<std::string>{"combobox=0"}));
    EXPECT_EQ(ts.port.busyText(), kReady);
}

TEST_F(Archive, NothingToArchiveWithTheReviewOnSaysNoDifferences) {
    ini("[ARC0]\r\nName=x\r\nrun=$NOOP\r\n");
    ts.session.settings.ShowDifference = true;
    // The source folder is emptied by removing it and making it again, so the entry still points
    // at a folder that exists.
    testkit::shell("rm -rf '" + work / "src" + "'");
    testkit::makeDirs(work / "src");

    Archive1Click(ts.session);

    EXPECT_EQ(ts.port.messages(), (std::vector<std::string>{"no differences"}));
    EXPECT_EQ(ts.port.busyText(), kReady);
}

TEST_F(Archive, DoesNothingWhileAnotherCommandRuns) {
    ini("[ARC0]\r\nName=x\r\nrun=$NOOP\r\n");
    ts.session.setBusy(true);

    Archive1Click(ts.session);

    EXPECT_TRUE(ts.port.events().empty());
    // The command returns without resetting a busy state that it did not set itself.
    EXPECT_EQ(ts.port.busyText(), kBusy);
}

TEST_F(Archive, AsksAboutAChangedDestinationEvenInBatchMode) {
    ini("[ARC0]\r\nName=x\r\nrun=$NOOP\r\n");
    ts.session.BatchMode = true;
    // Undoes what addListedEntry set up, so the question about the destination comes up. The
    // Cancel queued next ends the command there.
    entry(0).destListed = false;
    ts.port.answerConfirm(Answer::Cancel);

    Archive1Click(ts.session);

    // The size is asserted first, since the next line reads element 0. Exactly one event also
    // means that no archiver dialog followed the Cancel.
    ASSERT_EQ(ts.port.events().size(), 1u);
    EXPECT_EQ(ts.port.events()[0],
              "confirm: Destination path changed. Check files on "
              "destination?\r(" +
                  work / "dst)");
    EXPECT_EQ(ts.port.busyText(), kReady);
}

// The check finds the program as its start will: a path as it stands, a bare name on PATH.
TEST_F(Archive, TheArchiverCheckFindsTheProgramAsItsStartWould) {
    // The message and the log are checked apart because they differ in the last row: with
    // ShowErrors off the user is told nothing, but the log still gets the line. In the first row
    // no run key is given, and the name reported is "-", although a rar script is on PATH. The
    // second row has no Name and still passes.
    struct Case {
        std::string ini;
        bool showErrors;
        std::string message;  // empty: none
        std::string logged;
    } cases[] = {
        {"[ARC0]\r\nName=x\r\n", true, "arhiver \"-\" not found", "arhiver \"-\" not found"},
        {"[ARC0]\r\nrun=$NOOP\r\n", true, "", ""},
        {"[ARC0]\r\nrun=sh\r\n", true, "", ""},
        {"[ARC0]\r\nrun=no-such-archiver-here\r\n", true,
         "arhiver \"no-such-archiver-here\" not found",
         "arhiver \"no-such-archiver-here\" not found"},
        {"[ARC0]\r\nrun=$W/gone\r\n", true, "arhiver \"$W/gone\" not found",
         "arhiver \"$W/gone\" not found"},
        {"[ARC0]\r\nrun=$W/gone\r\n", false, "", "arhiver \"$W/gone\" not found"},
    };
    for (const auto& c : cases) {
        // Messages and log lines pile up in the one session, so both are cleared before each case.
        ts.port.clearEvents();
        ts.clearLog();
        ini(c.ini);
        ts.session.settings.ShowErrors = c.showErrors;

        checkArchiver(ts.session, *ts.session.settingsFile);

        // An empty text stands for no message at all, so it becomes an empty list and not a list
        // holding one empty string.
        const auto expect = [this](const std::string& text) {
            return text.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{expand(text)};
        };
        EXPECT_EQ(ts.port.messages(), expect(c.message)) << c.ini;
        EXPECT_EQ(ts.logWith("arhiver"), expect(c.logged)) << c.ini;
    }
}

}  // namespace
}  // namespace dorvan
