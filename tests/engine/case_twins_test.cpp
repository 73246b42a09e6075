// Names that differ only in letter case, compared on real trees: twins of a source on a
// file system that tells them apart are each backed up and matched by their exact names; on
// a destination that folds case only one of them can be, and the others are reported.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/compare.h"
#include "engine/copy_run.h"
#include "scan_fixture.h"

namespace dorvan {
namespace {

using testkit::itemNames;
using testkit::kBaseTime;
using testkit::writeFile;
using Lines = std::vector<std::string>;

class CaseTwins : public testkit::TwoTrees, public ::testing::Test {
  protected:
    // The plan of both comparisons, as Synchronize runs them with deletion.
    void compareBoth() {
        s.settings.ExistFile = 2;
        scanBoth();
        Compare(s, options, entry, r());
        BCompare(s, options, entry, r());
    }
    Lines deleted() { return itemNames(r().deleteList.get()); }
};

TEST_F(CaseTwins, OnADestinationTellingCaseApartEachTwinIsItsOwnFile) {
    writeFile(src + "Makefile", "M", kBaseTime);
    writeFile(src + "makefile", "m", kBaseTime);
    writeFile(src + "README", "r", kBaseTime);
    writeFile(dst + "makefile", "m", kBaseTime);
    writeFile(dst + "MAKEFILE", "old", kBaseTime);
    writeFile(dst + "readme", "r", kBaseTime);
    compareBoth();
    // Makefile is new; makefile is backed up already; README stands for readme as ever.
    EXPECT_EQ(itemNames(r().copyList.get()), Lines{"Makefile"});
    EXPECT_EQ(r().copyList->Record(0)->action, acNew);
    // MAKEFILE is a file of the destination only.
    EXPECT_EQ(deleted(), Lines{"MAKEFILE"});
    EXPECT_EQ(s.OtherFailures, 0);
    EXPECT_EQ(r().destinationCase, DestinationCase::TellsApart);
}

TEST_F(CaseTwins, BothTwinsAreCopiedAndListedEachUnderItsName) {
    writeFile(src + "Makefile", "upper", kBaseTime);
    writeFile(src + "makefile", "lower", kBaseTime);
    scanBoth();
    Compare(s, options, entry, r());
    CopyAll(s, options, t.runs, false);
    EXPECT_EQ(testkit::listTree(dst), (Lines{"Makefile", "makefile"}));
    EXPECT_EQ(testkit::readFile(dst + "Makefile"), "upper");
    EXPECT_EQ(testkit::readFile(dst + "makefile"), "lower");
    EXPECT_EQ(itemNames(e().destList.get()), (Lines{"Makefile", "makefile"}));
    t.runs.clear();
    // The next run finds both backed up.
    ScanSource(s, entry, r());
    Compare(s, options, entry, r());
    EXPECT_EQ(itemNames(r().copyList.get()), Lines{});
}

TEST_F(CaseTwins, OnADestinationFoldingCaseOneTwinIsBackedUpAndTheOthersReported) {
    writeFile(src + "Index.html", "I", kBaseTime);
    writeFile(src + "index.html", "i", kBaseTime + 60);
    writeFile(src + "FAQ.html", "F", kBaseTime);
    writeFile(src + "faq.html", "f", kBaseTime);
    writeFile(dst + "index.html", "i", kBaseTime);
    scanBoth();
    // No file system here folds case: the entry is told so, as a probe of one would find.
    r().destinationCase = DestinationCase::Folds;
    s.settings.ExistFile = 2;
    Compare(s, options, entry, r());
    BCompare(s, options, entry, r());
    // index.html is the twin of the destination's spelling, and changed; of the FAQ twins,
    // which the destination lacks, the first is backed up.
    EXPECT_EQ(itemNames(r().copyList.get()), (Lines{"FAQ.html", "index.html"}));
    EXPECT_EQ(deleted(), Lines{});
    EXPECT_EQ(s.OtherFailures, 2);
    const std::string tail = " does not tell apart names that differ only in letter case, and ";
    EXPECT_EQ(t.logWith("skip file "),
              (Lines{"skip file " + src + "faq.html: the destination " + dst + tail + src +
                         "FAQ.html is backed up there",
                     "skip file " + src + "Index.html: the destination " + dst + tail + src +
                         "index.html is backed up there"}));
}

TEST_F(CaseTwins, ADestinationIsAskedOnlyWhenTheSourceHoldsTwins) {
    writeFile(src + "a.txt", "a", kBaseTime);
    scanBoth();
    Compare(s, options, entry, r());
    EXPECT_FALSE(r().destinationCase.has_value());
    t.runs.clear();
    writeFile(src + "A.txt", "A", kBaseTime);
    scanBoth();
    Compare(s, options, entry, r());
    EXPECT_EQ(r().destinationCase, DestinationCase::TellsApart);
    EXPECT_EQ(itemNames(r().copyList.get()), (Lines{"A.txt", "a.txt"}));
    // The probe leaves nothing behind on the destination.
    EXPECT_EQ(testkit::listTree(dst), Lines{});
    // The plans go with the command, and what was found with them.
    t.runs.clear();
    EXPECT_FALSE(r().destinationCase.has_value());
}

}  // namespace
}  // namespace dorvan
