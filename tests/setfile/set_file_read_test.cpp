/*
 * Checks what ReadSetFile builds from a backup set file and what it reports on the way. A test
 * writes bytes to a path in a TestSession's directory and reads them into session.BackupSet, then
 * looks at the entries, the messages at the port, the log or the count in OtherFailures. Two
 * parameterized suites carry the format rules: one for files that are read in spite of bad lines,
 * compared through describe(), and one for files refused as a whole. The plain tests cover the
 * trace, long files, large listings and files that cannot be read. Bad lines leave the result
 * true; a refused or unreadable file gives false and an empty set.
 */
#include "setfile/set_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testkit/case_name.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;
using std::string_literals::operator""s;

// One line per entry: label, the three paths, the marks, then each listing item.
std::string describe(const tnsbackup& set) {
    std::string out;
    for (int i = 0; i < set.Count(); ++i) {
        const tslot1& e = set[i];
        out +=
            set.label(i) + " src=" + e.source + " dst=" + e.destination + " adst=" + e.adestination;
        // Marks are written only when set, so an entry with none of them ends right after its
        // third path.
        if (e.single) out += " single";
        if (!e.exclude.empty()) out += " exclude=" + e.exclude;
        if (e.destListed) out += " listed";
        // The flag and the list are printed apart: a flag set without a list would show as "
        // listed" with no items behind it. Items come in index order, so a compared string also
        // fixes the order of the listing.
        if (e.destList) {
            for (int k = 0; k < e.destList->Count(); ++k) {
                const tfileinfo& r = *e.destList->Record(k);
                out += " {" + std::string(e.destList->Name(k)) + " " + std::to_string(r.time) +
                       " " + std::to_string(r.size) + " " + std::to_string(r.attr) + "}";
            }
        }
        out += "\n";
    }
    return out;
}

struct ReadCase {
    // Streamed into the failures, because the suite has no name generator and its cases are
    // otherwise known only by their index.
    const char* what;
    // Held as std::string rather than a C string because some cases contain NUL bytes.
    std::string content;
    std::string entries;                  // describe() of the set read
    // Counted from 1, with empty lines included. Left out by the cases that expect no error.
    std::vector<int> reportedLines = {};  // line numbers reported as errors
};

class ReadSetFileCases : public ::testing::TestWithParam<ReadCase> {};

// Runs one case and checks each bad line in four places: the count given back, OtherFailures, the
// messages at the port and the log. All four must agree, in number and, for messages and log, in
// text and order.
TEST_P(ReadSetFileCases, ReadsEntriesAndReportsBadLines) {
    const ReadCase& c = GetParam();
    TestSession ts;
    // Without this setting bad lines go only to the log, and the comparison of log and messages
    // below would fail.
    ts.session.settings.ShowErrors = true;
    const std::string path = ts.dir / "set.dvk";
    testkit::writeFile(path, c.content);

    // Starts at a value no count can have, so a read that leaves it unset fails even in the cases
    // that expect 0 errors.
    int reported = -1;
    EXPECT_TRUE(ReadSetFile(ts.session, path, &reported)) << c.what;
    EXPECT_EQ(describe(ts.session.BackupSet), c.entries) << c.what;

    EXPECT_EQ(reported, static_cast<int>(c.reportedLines.size())) << c.what;
    EXPECT_EQ(ts.session.OtherFailures, static_cast<int>(c.reportedLines.size())) << c.what;
    const std::vector<std::string> messages = ts.port.messages();
    // Stops the test on a mismatch, since the loop below uses an index into messages for
    // reportedLines too.
    ASSERT_EQ(messages.size(), c.reportedLines.size()) << c.what;
    const std::vector<std::string> errors = ts.logWith("Error in ");
    EXPECT_EQ(errors, messages) << c.what;
    for (size_t i = 0; i < messages.size(); ++i) {
        // The comparison ends at the opening quote: path and line number are checked here, the
        // quoted text of the line is not.
        const std::string prefix =
            "Error in " + path + " line " + std::to_string(c.reportedLines[i]) + " \"";
        EXPECT_EQ(messages[i].substr(0, prefix.size()), prefix) << c.what;
    }
}

const std::string kSet = "[List0]\r\n*source=/s/\r\n*destination=/d/\r\n*adestination=\r\n";
// What describe() gives for kSet, without the line end, so that a case can add its listing or
// exclusions.
const std::string kEntry = "[List0] src=/s/ dst=/d/ adst=";

// Texts with a NUL byte carry a length or the s suffix, as a plain C string would end at the NUL:
// "a.txt\0more | 2 | 2 | 2\r\n" is 24 bytes. The numbers of a listing line are held to 32 bits:
// time 2147483648 and attributes 4294967296 are reported, while attributes of -1 read as
// 4294967295. A path that does not end in a separator gains "/", except the source of a single
// entry. Blanks after "=" count as no value, so "*source=   " leaves an earlier source in place.
INSTANTIATE_TEST_SUITE_P(
    Format, ReadSetFileCases,
    ::testing::Values(
        ReadCase{"headers in lower case, without number, with text after the bracket",
                 "[list7]\r\n*source=/a\r\n[LIST]\r\n[List2] more\r\n",
                 "[list7] src=/a/ dst= adst=\n[LIST] src= dst= adst=\n"
                 "[List2] more src= dst= adst=\n"},
        ReadCase{"mixed-case keyword, blank before and two after the \"=\"",
                 "[List0]\r\n*SoUrCe =  /data/Letters\r\n",
                 "[List0] src=/data/Letters/ dst= adst=\n"},
        ReadCase{"values that end with a separator get no second one",
                 "[List0]\r\n*source=/data/a/\r\n*DESTINATION=C:\\Backup\\\r\n",
                 "[List0] src=/data/a/ dst=C:\\Backup\\ adst=\n"},
        ReadCase{"an empty other destination stays empty; one character is a value",
                 "[List0]\r\n*source=x\r\n*destination=y\r\n*adestination=\r\n",
                 "[List0] src=x/ dst=y/ adst=\n"},
        ReadCase{"a key with blanks only after the \"=\" keeps its value",
                 "[List0]\r\n*source=/a\r\n*source=   \r\n", "[List0] src=/a/ dst= adst=\n"},
        ReadCase{"a missing destination line leaves it empty",
                 "[List0]\r\n*source=/a\r\n*adestination=/o\r\n",
                 "[List0] src=/a/ dst= adst=/o/\n"},
        ReadCase{"a key without \"=\" is reported with its line number; reading goes on",
                 "[List0]\r\n*source=/a\r\n*destination /d\r\n*adestination\r\n*source=/b\r\n",
                 "[List0] src=/b/ dst= adst=\n",
                 {3, 4}},
        ReadCase{"a single entry in the written order keeps its source as written",
                 "[List0]\r\n*source=/data/plan.txt\r\n*destination=/b\r\n"
                 "*adestination=/c/\r\n*single\r\n",
                 "[List0] src=/data/plan.txt dst=/b/ adst=/c/ single\n"},
        ReadCase{
            "the single mark removes one trailing separator, whoever wrote it",
            "[List0]\r\n*source=/data/r.txt/\r\n*single\r\n[List1]\r\n*source=C:\\plan\r\n"
            "*source=\r\n*single\r\n[List2]\r\n*single\r\n*source=/data/s.txt/\r\n",
            "[List0] src=/data/r.txt dst= adst= single\n[List1] src=C:\\plan dst= adst= single\n"
            "[List2] src=/data/s.txt dst= adst= single\n"},
        ReadCase{"separators uncovered by the blanks before them go too, so a save reads back "
                 "as it was",
                 "[List0]\r\n*single\r\n*source=/data/s.txt/\x0f/\r\n[List1]\r\n*source=/data/"
                 "t.txt/ \t//\r\n*single\r\n",
                 "[List0] src=/data/s.txt dst= adst= single\n[List1] src=/data/t.txt dst= adst= "
                 "single\n"},
        ReadCase{"a source after the single mark gets no separator",
                 "[List0]\r\n*single\r\n*source=/data/plan.txt\r\n",
                 "[List0] src=/data/plan.txt dst= adst= single\n"},
        ReadCase{"listing lines with and without blanks around the bars",
                 kSet + "a.txt|1|2|32\r\nb.txt  |  -3 |4|  33  \r\n",
                 kEntry + " listed {a.txt 1 2 32} {b.txt -3 4 33}\n"},
        // Names equal but for case are twins of a destination that tells them apart.
        ReadCase{"names equal but for case are kept; a repeated name keeps its last numbers",
                 kSet + "Sub\\File.txt | 1 | 2 | 3\r\nSUB\\FILE.TXT | 4 | 5 | 6\r\n"
                        "Sub\\File.txt | 7 | 8 | 9\r\n",
                 kEntry + " listed {SUB\\FILE.TXT 4 5 6} {Sub\\File.txt 7 8 9}\n"},
        ReadCase{"listing items come out sorted whatever the order of the lines",
                 kSet + "c | 1 | 1 | 1\r\nB | 2 | 2 | 2\r\na | 3 | 3 | 3\r\n",
                 kEntry + " listed {a 3 3 3} {B 2 2 2} {c 1 1 1}\n"},
        ReadCase{"entries without listing lines; empty lines and lines without a bar",
                 "[List0]\r\n\r\n*source=/a\r\njust words\r\n[List1]\r\n",
                 "[List0] src=/a/ dst= adst=\n[List1] src= dst= adst=\n"},
        ReadCase{"each entry's listing lines go to that entry",
                 "[List0]\r\na | 1 | 1 | 1\r\n[List1]\r\n[List2]\r\nb | 2 | 2 | 2\r\n",
                 "[List0] src= dst= adst= listed {a 1 1 1}\n[List1] src= dst= adst=\n"
                 "[List2] src= dst= adst= listed {b 2 2 2}\n"},
        ReadCase{"a bare LF ends a line", "[List0]\n*source=/a\n[List1]\n*destination=/d\n",
                 "[List0] src=/a/ dst= adst=\n[List1] src= dst=/d/ adst=\n"},
        ReadCase{"a bare CR ends a line", "[List0]\r*source=/a\r", "[List0] src=/a/ dst= adst=\n"},
        ReadCase{"an empty file", "", ""},
        ReadCase{"byte 26 ends the file", "[List0]\r\n*source=/a\r\n\x1a[List1]\r\n",
                 "[List0] src=/a/ dst= adst=\n"},
        ReadCase{"byte 26 inside a line ends the file after that line",
                 "[List0]\r\n*source=/a\x1a/junk\r\n[List1]\r\n", "[List0] src=/a/ dst= adst=\n"},
        ReadCase{"control characters and blanks around a line are trimmed",
                 "\t [List0] \r\n\t*source=/a \t\r\n", "[List0] src=/a/ dst= adst=\n"},
        ReadCase{"a fifth field after the attributes is passed over", kSet + "a.txt|1|2|3|x|y\r\n",
                 kEntry + " listed {a.txt 1 2 3}\n"},
        ReadCase{"signs and the extremes of the numbers",
                 kSet + "a | -2147483648 | +2147483647 | 4294967295\r\nb | 0 | -1 | -1\r\n",
                 kEntry + " listed {a -2147483648 2147483647 4294967295} {b 0 -1 4294967295}\n"},
        // Mended: names that leave the entry's root never reach a listing.
        ReadCase{"listing names leaving the root are reported and not added",
                 kSet + "..\\up.txt | 1 | 1 | 1\r\nsub\\..\\..\\x | 1 | 1 | 1\r\n"
                        "a/../../x | 1 | 1 | 1\r\n\\abs | 1 | 1 | 1\r\n/etc/passwd | 1 | 1 | 1\r\n"
                        "C:\\x | 1 | 1 | 1\r\nc:x | 1 | 1 | 1\r\n | 1 | 1 | 1\r\n"
                        "sub\\.. | 1 | 1 | 1\r\nok\\..name | 5 | 5 | 5\r\n...\\x | 6 | 6 | 6\r\n",
                 kEntry + " listed {...\\x 6 6 6} {ok\\..name 5 5 5}\n",
                 {5, 6, 7, 8, 9, 10, 11, 12, 13}},
        ReadCase{
            "escaped names read back",
            kSet + "a/7Cb | 1 | 1 | 1\r\n/20lead/09 | 2 | 2 | 2\r\nback/5Cslash | 3 | 3 | 3\r\n"
                   "/5BList1] | 4 | 4 | 4\r\n",
            kEntry + " listed { lead\t 2 2 2} {[List1] 4 4 4} {a|b 1 1 1} {back/slash 3 3 3}\n"},
        // Mended: a name no writer produces could stand for another name's file.
        ReadCase{"escapes no writer produces and names with more than one spelling",
                 kSet +
                     "a/41 | 1 | 1 | 1\r\nx/20y | 1 | 1 | 1\r\nnul/00 | 1 | 1 | 1\r\n"
                     "slash/2F | 1 | 1 | 1\r\na\\.\\b | 1 | 1 | 1\r\na\\\\b | 1 | 1 | 1\r\n"
                     "sub\\ | 1 | 1 | 1\r\n" +
                     "nul\0inside | 1 | 1 | 1\r\n"s + "k/3Ax | 2 | 2 | 2\r\n",
                 kEntry + " listed {k:x 2 2 2}\n",
                 {5, 6, 7, 8, 9, 10, 11, 12}},
        // Mended: names no writer gives, which the file system takes for a listed file.
        ReadCase{"listing names that alias another name are reported and not added",
                 kSet + "a.txt | 1 | 1 | 1\r\n" + std::string("a.txt\0more | 2 | 2 | 2\r\n", 24) +
                     "sub/b.txt | 3 | 3 | 3\r\nsub\\\\b.txt | 4 | 4 | 4\r\n"
                     ".\\a.txt | 5 | 5 | 5\r\nsub\\.\\b.txt | 6 | 6 | 6\r\nsub\\ | 7 | 7 | 7\r\n"
                     "sub\\b.txt | 8 | 8 | 8\r\nodd\x01name | 9 | 9 | 9\r\n",
                 kEntry + " listed {a.txt 1 1 1} {odd\x01name 9 9 9} {sub\\b.txt 8 8 8}\n",
                 {6, 7, 8, 9, 10, 11}},
        ReadCase{
            "malformed listing lines are reported and skipped",
            kSet +
                "a | 1 | 2\r\nb | x | 2 | 3\r\nc | 1 | 2 | 3x\r\nd | 2147483648 | 2 | 3\r\n"
                "e | 1 |  | 3\r\nf | 1 | 2 | 4294967296\r\ng | 1 | 2 | 0x10\r\nh | 1 | 2 | +-1\r\n"
                "ok | 1 | 2 | 3\r\n",
            kEntry + " listed {ok 1 2 3}\n",
            {5, 6, 7, 8, 9, 10, 11, 12}},
        ReadCase{
            "only bad listing lines leave no listing", kSet + "a | 1 | 2\r\n", kEntry + "\n", {5}},
        ReadCase{"lines after a damaged first header are reported up to the next header",
                 "\r\n[Lsit0]\r\n*source=/x\r\nfoo | 1 | 2 | 3\r\n*single\r\n\r\n[List0]\r\n",
                 "[List0] src= dst= adst=\n",
                 {2, 3, 4, 5}},
        ReadCase{"exclusion lines give the entry's rules; a second adds to the first",
                 kSet + "*EXCLUDE = *.tmp;cache/ \r\n*exclude=/build/\r\n*exclude=\r\n",
                 kEntry + " exclude=*.tmp;cache/;/build/\n"},
        ReadCase{"an exclusion line without \"=\" is reported",
                 kSet + "*exclude *.tmp\r\n",
                 kEntry + "\n",
                 {5}},
        ReadCase{"Windows values read as they stand",
                 "[List0]\r\n*source=C:\\Work\\Letters\\\r\n*destination=E:\\Backup\\Letters\\\r\n"
                 "*adestination=\r\nnotes.txt | 716067776 | 2048 | 32\r\n"
                 "old\\draft.doc | 711100581 | 19456 | 33\r\n[List1]\r\n"
                 "*source=C:\\Work\\plan.txt\r\n*destination=E:\\Backup\\Plans\\\r\n"
                 "*adestination=F:\\Copies\\\r\n*single\r\nplan.txt | 696336885 | 512 | 32\r\n",
                 "[List0] src=C:\\Work\\Letters\\ dst=E:\\Backup\\Letters\\ adst= listed "
                 "{notes.txt 716067776 2048 32} {old\\draft.doc 711100581 19456 33}\n"
                 "[List1] src=C:\\Work\\plan.txt dst=E:\\Backup\\Plans\\ adst=F:\\Copies\\ "
                 "single listed {plan.txt 696336885 512 32}\n"}));

// ShowErrors decides only whether a bad line reaches the port. The log entry is written either way
// and quotes the whole line.
TEST(ReadSetFile, BadLinesAreLoggedButNotShownWithoutShowErrors) {
    TestSession ts;
    ts.session.settings.ShowErrors = false;
    const std::string path = ts.dir / "set.dvk";
    testkit::writeFile(path, "[List0]\r\n*source /a\r\n");
    EXPECT_TRUE(ReadSetFile(ts.session, path));
    EXPECT_TRUE(ts.port.messages().empty());
    EXPECT_EQ(ts.logWith("Error in "),
              std::vector<std::string>{"Error in " + path + " line 2 \"*source /a\""});
}

// A listing line holds the size as a signed 32-bit number, so sizes from 2 GiB up appear negative.
// With realSize at -1, displaySize() reads the same bits without a sign: -1294967296 + 4294967296
// = 3000000000.
TEST(ReadSetFile, ListingRecordsHaveAnUnknownRealSize) {
    TestSession ts;
    const std::string path = ts.dir / "set.dvk";
    testkit::writeFile(path, kSet + "big | 1 | -1294967296 | 32\r\n");
    ASSERT_TRUE(ReadSetFile(ts.session, path));
    const tfileinfo& r = *ts.session.BackupSet[0].destList->Record(0);
    EXPECT_EQ(r.realSize, -1);
    EXPECT_EQ(r.displaySize(), 3000000000);
}

// Fixes the full trace of a read, in order. A header logs "Curr=" with the entry's index, and so
// does the end of each listing line. "dest created" comes once per entry, at its first listing
// line.
TEST(ReadSetFile, LogsEveryStepAtLevelFive) {
    TestSession ts;
    const std::string path = ts.dir / "set.dvk";
    testkit::writeFile(path,
                       "[List0]\r\n*source=/data/Letters/\r\n*destination=/backup/Letters/\r\n"
                       "*adestination=\r\nnotes.txt | 716067776 | 2048 | 32\r\n"
                       "old\\draft.doc | 711100581 | 19456 | 33\r\n[List1]\r\n"
                       "*source=/data/plan.txt\r\n*destination=/backup/Plans/\r\n"
                       "*adestination=/copies/\r\n*single\r\nplan.txt|+0696336885|512|32|x\r\n");
    ASSERT_TRUE(ReadSetFile(ts.session, path));
    // Number pairs show the text as read and then the value, so "+0696336885" gives 696336885. In
    // the "i= ls=" lines ls is the length of the line: "notes.txt | 716067776 | 2048 | 32" has 33
    // characters. There i is two more, 35, because the attributes end the line; with a fifth field
    // behind them, as in plan.txt, i is 28 against a length of 29. The second source is logged
    // with a final "/" because its "*single" line, which takes that separator off again, has not
    // been read yet.
    const std::vector<std::string> expected = {
        "Curr=0",
        "source /data/Letters/",
        "destination /backup/Letters/",
        "other destination ",
        "Curr=0 dest created",
        "read str 5 \"notes.txt\"",
        "716067776-716067776",
        "2048-2048",
        "i=35 ls=33",
        "32-32",
        "Curr=0",
        "read str 6 \"old\\draft.doc\"",
        "711100581-711100581",
        "19456-19456",
        "i=40 ls=38",
        "33-33",
        "Curr=0",
        "Curr=1",
        "source /data/plan.txt/",
        "destination /backup/Plans/",
        "other destination /copies/",
        "single file!",
        "Curr=1 dest created",
        "read str 12 \"plan.txt\"",
        "+0696336885-696336885",
        "512-512",
        "i=28 ls=29",
        "32-32",
        "Curr=1",
    };
    // Compares the whole log, not a selection, so an added or missing line fails as well.
    EXPECT_EQ(ts.log(), expected);
}

TEST(ReadSetFile, WritesNoTraceBelowLevelFive) {
    TestSession ts;
    // One below the level that writes the trace. The file has no bad line, so nothing else may
    // appear in the log either.
    ts.session.log.LogLevel = 4;
    const std::string path = ts.dir / "set.dvk";
    testkit::writeFile(path, kSet + "a | 1 | 2 | 3\r\n*single\r\n");
    ASSERT_TRUE(ReadSetFile(ts.session, path));
    EXPECT_TRUE(ts.log().empty());
}

// Covers a single line larger than a read block and a file of many blocks, both of which must come
// through without a lost or cut line.
TEST(ReadSetFile, LongLinesAndManyLinesAcrossReadBlocks) {
    TestSession ts;
    // Keeps the trace of 40000 listing lines out of the log.
    ts.session.log.LogLevel = 1;
    const std::string path = ts.dir / "set.dvk";
    // Longer than 256 KiB (262144 bytes), so the source line cannot fit in one block.
    const std::string longName(300000, 'n');
    std::string content = "[List0]\r\n*source=/" + longName + "\r\n";
    // Lines of every length around the reader's block edges, some split between CR and LF.
    for (int i = 0; i < 40000; ++i)
        content += "f" + std::to_string(i) + std::string(i % 13, 'x') + " | 1 | 2 | 3\r\n";
    testkit::writeFile(path, content);
    ASSERT_TRUE(ReadSetFile(ts.session, path));
    ASSERT_EQ(ts.session.BackupSet.Count(), 1);
    // The name comes back whole, with the separator that the reader adds to a source of an entry
    // not marked single.
    EXPECT_EQ(ts.session.BackupSet[0].source, "/" + longName + "/");
    EXPECT_EQ(ts.session.BackupSet[0].destList->Count(), 40000);
    // The last line written, with 39999 % 13 = 11 letters x at its end. Finding it shows that the
    // end of the file was reached with its text intact.
    EXPECT_GE(ts.session.BackupSet[0].destList->IndexOf("f39999" + std::string(39999 % 13, 'x')),
              0);
}

// A listing of many lines is read in batches on several threads: the listing, the lines
// logged and the lines reported are those of reading the lines one after the other, in line
// order, across batches and entries; names outside ASCII, case twins, repeats and bad lines
// are spread through it.
TEST(ReadSetFile, AListingOfManyLinesReadsAsLineAfterLine) {
    TestSession ts;
    const std::string path = ts.dir / "set.dvk";
    std::string content;
    std::vector<std::string> expected;  // the "read str" and "Error in" lines, in order
    std::vector<std::vector<std::string>> names(2);
    // Number of the line written last. The lambda raises it after adding the text, so the expected
    // log lines must be put together after the call to line().
    int number = 0;
    auto line = [&](const std::string& text) {
        content += text + "\r\n";
        ++number;
    };
    for (int entry = 0; entry < 2; ++entry) {
        line("[List" + std::to_string(entry) + "]");
        line("*source=/s" + std::to_string(entry) + "/");
        line("*destination=/d" + std::to_string(entry) + "/");
        for (int i = 0; i < (entry == 0 ? 70000 : 9000); ++i) {
            // Bad lines fall at i = 5, 1002, 1999 and so on. Their time is the letter x, so they
            // are reported and add no item.
            if (i % 997 == 5) {
                line("bad" + std::to_string(i) + " | x | 1 | 2");
                expected.push_back("Error in " + path + " line " + std::to_string(number) +
                                   " \"bad" + std::to_string(i) + " | x | 1 | 2\"");
                // Leaves names without an element for this i, so from here on an index into names
                // runs behind i.
                continue;
            }
            std::string name = (i % 7 == 0 ? "Caf\xC3\xA9" : "f") + std::to_string(i);
            if (i % 11 == 0) name = "F" + std::to_string(i - 1);  // a twin of the one before
            // Comes last and so wins over the two rules above. The index i / 2 is always below the
            // number of names so far. At i = 12 it is 6, which holds the name of i = 7, because i
            // = 5 added none.
            if (i % 13 == 12) name = names[entry][i / 2];         // a repeat
            line(name + " | " + std::to_string(i) + " | " + std::to_string(entry) + " | 32");
            expected.push_back("read str " + std::to_string(number) + " \"" + name + "\"");
            // Repeats are kept here as well, since the listing built for comparison has to see the
            // same sequence of names as the reader.
            names[entry].push_back(name);
        }
    }
    testkit::writeFile(path, content);
    int reported = -1;
    ASSERT_TRUE(ReadSetFile(ts.session, path, &reported));
    std::vector<std::string> logged;
    // The rest of the trace is dropped: two kinds of line are enough to show that good and bad
    // lines are logged in file order.
    for (const std::string& l : ts.log())
        if (l.starts_with("read str ") || l.starts_with("Error in ")) logged.push_back(l);
    EXPECT_EQ(logged, expected);
    // Values of i with i % 997 == 5: 71 of them below 70000 (the last is 69795) and 10 below 9000
    // (the last is 8978).
    EXPECT_EQ(reported, 71 + 10);
    ASSERT_EQ(ts.session.BackupSet.Count(), 2);
    for (int entry = 0; entry < 2; ++entry) {
        // What reading the lines one by one builds: each name added in turn.
        Listing oneByOne;
        // Recovers the i each name was written with. names has no element for bad lines, so the
        // counter must step over the same values, or the times would drift from the first bad line
        // on.
        int i = 0;
        for (const std::string& name : names[entry]) {
            while (i % 997 == 5) ++i;
            auto r = std::make_unique<tfileinfo>();
            // Only the time is set, as it tells which of several lines with the same name was
            // kept. The size is the entry's index and is compared directly below.
            r->time = i++;
            oneByOne.appendUnsorted(name, std::move(r));
        }
        // Must follow the last appendUnsorted() and come before the comparison, which relies on
        // the finished order.
        oneByOne.finishKeepingTwins();
        const Listing& read = *ts.session.BackupSet[entry].destList;
        // Ends the test on different counts, so that k is a valid index in both listings.
        ASSERT_EQ(read.Count(), oneByOne.Count()) << entry;
        for (int k = 0; k < read.Count(); ++k) {
            ASSERT_EQ(read.Name(k), oneByOne.Name(k)) << entry << " " << k;
            ASSERT_EQ(read.Key(k), oneByOne.Key(k)) << entry << " " << k;
            ASSERT_EQ(read.Record(k)->time, oneByOne.Record(k)->time) << entry << " " << k;
            ASSERT_EQ(read.Record(k)->size, entry);
        }
    }
}

// A file that cannot be opened counts as one failure and leaves one line in the log, with no trace
// before or after it.
TEST(ReadSetFile, MissingFileLeavesTheSetEmpty) {
    TestSession ts;
    const std::string path = ts.dir / "missing.dvk";
    EXPECT_FALSE(ReadSetFile(ts.session, path));
    EXPECT_TRUE(ts.session.BackupSet.empty());
    EXPECT_EQ(ts.log(), std::vector<std::string>{"error open .dvk file " + path});
    EXPECT_EQ(ts.session.OtherFailures, 1);
}

// A file that must be refused as a whole, with the text that names its case.
struct NotASetCase {
    const char* what;
    std::string content;
};

// A class of its own, since the parameter type belongs to the fixture and differs from that of
// ReadSetFileCases.
class NotASetFile : public ::testing::TestWithParam<NotASetCase> {};

// The refusal takes the place of reports on single lines: however many lines the file has, there
// is one message, one log line and one failure.
TEST_P(NotASetFile, IsRefusedWithOneMessageAndNothingRead) {
    TestSession ts;
    ts.session.settings.ShowErrors = false;  // the refusal is shown all the same
    const std::string path = ts.dir / "notes.txt";
    testkit::writeFile(path, GetParam().content);
    EXPECT_FALSE(ReadSetFile(ts.session, path));
    EXPECT_TRUE(ts.session.BackupSet.empty());
    EXPECT_EQ(ts.port.messages(), std::vector<std::string>{"Not a backup set file: " + path});
    EXPECT_EQ(ts.logWith("Not a backup set file"),
              std::vector<std::string>{"Not a backup set file: " + path});
    // No line of the file may be reported by itself. This differs from a damaged header such as
    // "[Lsit0]", where the file is read and the lines up to the next header are reported one by
    // one.
    EXPECT_EQ(ts.logWith("Error in "), std::vector<std::string>{});
    EXPECT_EQ(ts.session.OtherFailures, 1);
}

// An empty file is a valid set without entries, but one with only blanks, NUL bytes or a byte 26
// is refused. The binary case is split after "\x7f" because the E that follows would otherwise be
// taken as another hex digit, and its length of 10 keeps the NUL bytes at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotASetFile,
    ::testing::Values(
        NotASetCase{"a letter", "Dear Ann,\r\n\r\nthe set [List0] is below.\r\n" + kSet},
        NotASetCase{"LF lines of text", "notes\nmore notes\n"},
        NotASetCase{"a key line first", "*source=/x\r\n" + kSet},
        NotASetCase{"a byte-order mark before the header", "\xef\xbb\xbf" + kSet},
        NotASetCase{"binary bytes", std::string("\x7f"
                                                "ELF\x02\x01\x01\0\0\0",
                                                10)},
        NotASetCase{"a bracket that is no section", "[see below\r\n" + kSet},
        NotASetCase{"NUL bytes only", std::string(4096, '\0')},
        NotASetCase{"a byte 26 only", "\x1a"}, NotASetCase{"blanks only", "  \t \r\n \r\n"},
        NotASetCase{"blank lines, then a byte 26 before a header", "\r\n \t\r\n\n\x1a[List0]\r\n"}),
    testkit::caseName<NotASetCase>);

// On Linux a directory can be opened for reading and fails only at the first read. The result must
// be the same as for a file that cannot be opened, down to the log text.
TEST(ReadSetFile, DirectoryCannotBeRead) {
    TestSession ts;
    const std::string path = ts.dir / "folder.dvk";
    testkit::makeDirs(path);
    EXPECT_FALSE(ReadSetFile(ts.session, path));
    EXPECT_TRUE(ts.session.BackupSet.empty());
    EXPECT_EQ(ts.logWith("error open .dvk file "),
              std::vector<std::string>{"error open .dvk file " + path});
    EXPECT_EQ(ts.session.OtherFailures, 1);
}

TEST(ReadSetFile, FileWithoutReadAccess) {
    TestSession ts;
    const std::string path = ts.dir / "locked.dvk";
    testkit::writeFile(path, kSet);
    // The file loses all access, while the directory is opened to other users. The child can then
    // reach the file, and the refusal comes from the file itself rather than from the path to it.
    ASSERT_EQ(testkit::shell("chmod 000 '" + path + "' && chmod 755 '" + ts.dir.path() + "'"), 0);
    // Root reads any file, so the read runs as an unprivileged user.
    const pid_t child = fork();
    // A change of user cannot be taken back, so it happens in a child process and the tests that
    // follow keep their rights.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid() the process no longer has the right to
        // change it. An ordinary user skips this step: mode 000 shuts out the owner too.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const bool read = ReadSetFile(ts.session, path);
        // The exit code carries the result to the parent: 0 for a refused read with an empty set,
        // 1 for anything else, 3 when the user could not be changed. _exit() runs no destructors
        // or exit handlers, so the child does not tear down what it shares with the parent.
        _exit(!read && ts.session.BackupSet.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so a crash fails here instead of being read as a
    // result.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace dorvan
