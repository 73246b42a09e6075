/*
 * Runs VerifyCommand on small real trees and checks what it leaves behind: the return value, the
 * tab-separated findings in the stream, the "verify: " lines in the log and the session's
 * counters. Each test first registers the source and destination pair, then shapes both trees,
 * then runs the command once. Every tree here holds at least one fault, so false is the expected
 * result throughout, and the stream and log tell which fault was found.
 */
#include "commands/verify_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace dorvan {
namespace {

using testkit::makeTree;
using Lines = std::vector<std::string>;

class VerifyRun : public ::testing::Test, protected testkit::RunFixture {
  protected:
    Session& s() { return ts.session; }
    std::ostringstream out;
};

TEST_F(VerifyRun, NamesMatchAsNamesCompareAndSingleFileEntriesAreChecked) {
    entry("src", "dst");
    makeTree(path("src/"), {{"Sub/Report.TXT", "same"}, {"only.txt", "x"}});
    makeTree(path("dst/"), {{"sub/report.txt", "same"}, {"only.txt", "y"}, {"extra.txt", "z"}});
    makeTree(path("one/"), {{"plan.txt", "plan"}});
    testkit::makeDirs(path("onedst/"));
    // A single-file entry names a file as source but a folder as destination; its copy is looked
    // for as onedst/ plus plan.txt.
    ts.addEntry(path("one/plan.txt"), path("onedst/"), "", true);

    EXPECT_FALSE(VerifyCommand(s(), &out));

    // Files found only on the destination are not the check's concern.
    EXPECT_EQ(out.str(),
              "differs\t" + path("dst/only.txt") + "\nmissing\t" + path("onedst/plan.txt") + "\n");
    // One differing file and one missing copy make 2; extra.txt adds nothing.
    EXPECT_EQ(s().OtherFailures, 2);
    EXPECT_FALSE(at(0).destListed);  // no listing was made or changed
    EXPECT_FALSE(s().Modified);
    EXPECT_FALSE(s().busy());
}

TEST_F(VerifyRun, AnUnreadableSourceFailsTheCheck) {
    entry("src", "dst");
    makeTree(path("dst/"), {{"a.txt", "a"}});
    std::filesystem::remove_all(path("src"));

    EXPECT_FALSE(VerifyCommand(s(), &out));

    // a.txt is not reported although nothing matches it; the failure shows only in the result and
    // the log.
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ts.logWith("verify: the source "),
              Lines{"verify: the source " + path("src/") + " could not be read completely"});
}

}  // namespace
}  // namespace dorvan

namespace dorvan {
namespace {

// A folder of the source and what stands under its name on the destination: each fault is
// named for what it is, never as a missing copy of a folder that is there.
TEST_F(VerifyRun, EachFaultOfAFolderIsNamedForWhatItIs) {
    entry("src", "dst");
    for (const char* folder : {"src/empty", "src/gone", "src/filed", "dst/empty", "dst/foldered"})
        testkit::makeDirs(path(folder));
    // With this file, foldered is the reverse of filed: a file on the source facing a folder on
    // the destination.
    makeTree(path("src/"), {{"foldered", "a file on the source"}});
    makeTree(path("dst/"), {{"empty/stale.txt", "left from before"}, {"filed", "a file"}});

    EXPECT_FALSE(VerifyCommand(s(), &out));

    // Findings come in name order, and the stale one names the folder empty, not the file
    // stale.txt inside it.
    EXPECT_EQ(out.str(), "stale\t" + path("dst/empty") + "\nnot a folder\t" + path("dst/filed") +
                             "\nnot a file\t" + path("dst/foldered") + "\nmissing\t" +
                             path("dst/gone") + "\n");
    EXPECT_EQ(
        ts.logWith("verify: "),
        (Lines{"verify: " + path("dst/empty") + " holds files, where the folder " +
                   path("src/empty") + " is empty",
               "verify: " + path("dst/filed") + " is a file, where " + path("src/filed") +
                   " is a folder",
               "verify: " + path("dst/foldered") + " is a folder, where " + path("src/foldered") +
                   " is a file",
               "verify: " + path("dst/gone") + " is missing, the copy of " + path("src/gone")}));
    // Folders count as compared items too: empty, filed, foldered and gone make 4. The first three
    // fall under differ, and gone alone is missing.
    EXPECT_EQ(ts.logWith("Verify: "),
              Lines{"Verify: compared 4 files   differ 3   missing 1   unreadable 0"});
}

}  // namespace
}  // namespace dorvan
