// Exclusion rules in whole runs on real trees: what a Backup copies, what a Synchronize
// leaves alone on the destination, what the review and the log show.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/backup.h"
#include "commands/synchronize.h"
#include "ports/differences_table.h"
#include "run_fixture.h"
#include "testkit/case_name.h"

namespace dorvan {
namespace {

using testkit::kNew;
using testkit::kOld;
using testkit::makeTree;
using testkit::pressOk;
using Lines = std::vector<std::string>;

// Everything is public because the tests create this as a local object instead of deriving from
// it, and set its session and entries directly.
class ExclusionRun : public testkit::RunFixture {
  public:
    Session& s() { return ts.session; }

    // A source tree with a little of everything the rules of the table aim at.
    void sourceTree() {
        entry("src", "dst");
        // Several names come in pairs that a rule must tell apart: Cache is a folder but
        // docs/cache a file, and build sits at the root but Build under docs. The mixed case in
        // Cache, Build and app.JS shows whether matching ignores case.
        makeTree(path("src/"), {{"a.txt", "a"},
                                {"a.tmp", "t"},
                                {"Cache/c.bin", "c"},
                                {"docs/cache", "a file named cache"},
                                {"docs/Build/out.o", "o"},
                                {"build/main.o", "m"},
                                {"web/node_modules/lib/x.js", "x"},
                                {"web/app.JS", "j"},
                                {"logs/2024/01.log", "l"},
                                {"logs/keep.txt", "k"}});
    }
};

// Both rule strings apply in the same run. The copied list is the destination's full content
// afterwards, so a rule that drops too much fails a case just as one that drops too little.
struct CopiedCase {
    const char* what;
    const char* common;  // COMMON's Exclude
    const char* entry;   // the entry's *exclude=
    Lines copied;
};

class ExclusionsInABackup : public ::testing::TestWithParam<CopiedCase> {};

TEST_P(ExclusionsInABackup, CopyOnlyWhatNoRuleExcludes) {
    const CopiedCase& c = GetParam();
    ExclusionRun run;
    run.sourceTree();
    run.s().settings.Exclude = c.common;
    run.at(0).exclude = c.entry;
    // No answer to a review is scripted in this test, so the run is set up to go through without
    // one.
    run.s().settings.ShowDifference = false;
    run.s().BatchMode = true;

    BackupCommand(run.s());

    EXPECT_EQ(run.tree("dst"), c.copied);
    EXPECT_EQ(run.s().totals.ErrorCount, 0);
}

// The order is part of the comparison and goes by character code, capitals first: "Cache/c.bin"
// comes before "a.tmp", and "docs/Build" before "docs/cache". New files in sourceTree() must be
// put in their sorted place here and in the cases below that keep them.
const Lines kEverything = {"Cache/c.bin",
                           "a.tmp",
                           "a.txt",
                           "build/main.o",
                           "docs/Build/out.o",
                           "docs/cache",
                           "logs/2024/01.log",
                           "logs/keep.txt",
                           "web/app.JS",
                           "web/node_modules/lib/x.js"};

INSTANTIATE_TEST_SUITE_P(
    Table, ExclusionsInABackup,
    ::testing::Values(CopiedCase{"no rules", "", "", kEverything},
                      CopiedCase{"a name at every level",
                                 "*.tmp",
                                 "",
                                 {"Cache/c.bin", "a.txt", "build/main.o", "docs/Build/out.o",
                                  "docs/cache", "logs/2024/01.log", "logs/keep.txt", "web/app.JS",
                                  "web/node_modules/lib/x.js"}},
                      CopiedCase{"folders only, any case: the file named cache stays",
                                 "",
                                 "cache/",
                                 {"a.tmp", "a.txt", "build/main.o", "docs/Build/out.o",
                                  "docs/cache", "logs/2024/01.log", "logs/keep.txt", "web/app.JS",
                                  "web/node_modules/lib/x.js"}},
                      CopiedCase{"anchored: only the build folder at the root",
                                 "",
                                 "/build/",
                                 {"Cache/c.bin", "a.tmp", "a.txt", "docs/Build/out.o", "docs/cache",
                                  "logs/2024/01.log", "logs/keep.txt", "web/app.JS",
                                  "web/node_modules/lib/x.js"}},
                      CopiedCase{"unanchored folder in any case at any level",
                                 "build/",
                                 "",
                                 {"Cache/c.bin", "a.tmp", "a.txt", "docs/cache", "logs/2024/01.log",
                                  "logs/keep.txt", "web/app.JS", "web/node_modules/lib/x.js"}},
                      CopiedCase{"any levels before, everything inside after",
                                 "**/node_modules",
                                 "logs/**/*.log",
                                 {"Cache/c.bin", "a.tmp", "a.txt", "build/main.o",
                                  "docs/Build/out.o", "docs/cache", "logs/keep.txt", "web/app.JS"}},
                      CopiedCase{"common and entry rules add up, case ignored",
                                 "*.TMP;*.js",
                                 " /LOGS/ ; web/ ",
                                 {"Cache/c.bin", "a.txt", "build/main.o", "docs/Build/out.o",
                                  "docs/cache"}}),
    testkit::caseName<CopiedCase>);

TEST(Exclusions, ExcludedDestinationFilesSurviveASynchronizeThatDeletes) {
    ExclusionRun run;
    run.entry("src", "dst");
    makeTree(run.path("src/"), {{"a.txt", "a", kNew}});
    // Apart from a.txt, none of these files is on the source, so all of them would be deleted if
    // no rule protected them. Only gone.txt matches no rule.
    makeTree(run.path("dst/"), {{"a.txt", "old", kOld},
                                {"gone.txt", "deleted", kOld},
                                {"keep.tmp", "excluded file", kOld},
                                {"Cache/big.bin", "excluded folder", kOld},
                                {"sub/cache/deep.bin", "excluded folder below", kOld}});
    testkit::makeDirs(run.path("dst/old/cache"));  // an empty folder, listed as a folder
    // The stored listing holds the excluded files, as one saved before the rules would.
    run.listDestinations();
    // Set after listDestinations(), because a scan made with the rules in place would have left
    // the excluded names out of the listing, and the run would have had nothing to protect.
    run.at(0).exclude = "*.tmp;cache/";
    // With 2 the run deletes files that only the destination has, which is what puts the excluded
    // ones at risk.
    run.s().settings.ExistFile = 2;
    run.ts.port.answerDifferences(pressOk);

    SynchronizeCommand(run.s());

    EXPECT_EQ(run.tree("dst"), (Lines{"Cache/big.bin", "a.txt", "keep.tmp", "sub/cache/deep.bin"}));
    // tree() shows files only, so the empty folder needs a check of its own.
    EXPECT_TRUE(testkit::exists(run.path("dst/old/cache")));
    EXPECT_EQ(run.s().totals.DeleteCount, 1);
    EXPECT_EQ(run.s().totals.DeletedCount, 1);
    // The review listed the one copy and the one deletion only.
    const DifferencesTable* table = run.ts.port.lastDifferences();
    // Stops the test here when no review was shown, since the loop below dereferences the table.
    ASSERT_NE(table, nullptr);
    Lines names;
    for (int row = 0; row < table->rowCount(); ++row) {
        const std::string& name = table->cell(row, DifferencesTable::kNameCol);
        // Besides files, the table has blank rows, rows starting with '*' and a heading row; these
        // are skipped. The test for empty must come first, as it guards name[0].
        if (!name.empty() && name[0] != '*' && name != "Name") names.push_back(name);
    }
    EXPECT_EQ(names, (Lines{"a.txt", "gone.txt"}));
}

TEST(Exclusions, ExcludedFilesAreNeitherScannedNorCopiedBackAndFoldersAreLoggedOnce) {
    ExclusionRun run;
    run.entry("src", "dst");
    makeTree(run.path("src/"), {{"a.txt", "a"}, {"obj/1.o", "1"}, {"obj/2.o", "2"}});
    // With copying back turned on, all three files would go to the source. Only b.txt matches no
    // rule, so it is the only one expected there.
    makeTree(run.path("dst/"), {{"b.txt", "b"}, {"obj/3.o", "3"}, {"x.tmp", "t"}});
    run.s().settings.Exclude = "obj/;*.tmp";
    run.s().settings.ExistFile = 3;  // copy destination-only files back
    run.s().settings.ShowDifference = false;

    SynchronizeCommand(run.s());

    // The source keeps its own obj files: a rule takes them out of the run and does not remove
    // them. Neither side receives the other's obj files.
    EXPECT_EQ(run.tree("src"), (Lines{"a.txt", "b.txt", "obj/1.o", "obj/2.o"}));
    EXPECT_EQ(run.tree("dst"), (Lines{"a.txt", "b.txt", "obj/3.o", "x.tmp"}));
    // b.txt was copied back but is not in the source's list, while the destination's list does
    // include the a.txt that this run copied there.
    EXPECT_EQ(testkit::namesOf(*run.at(0).sourceList), (Lines{"a.txt"}));
    EXPECT_EQ(testkit::namesOf(*run.at(0).destList), (Lines{"a.txt", "b.txt"}));
    Lines excluded = run.ts.logWith("exclude ");
    std::sort(excluded.begin(), excluded.end());  // in the order the folders list them
    // Sorting puts "file" before "folder" and dst before src. The source's obj holds two files but
    // gives one line, since the folder is excluded as a whole.
    EXPECT_EQ(excluded, (Lines{"exclude file " + run.path("dst/x.tmp"),
                               "exclude folder " + run.path("dst/obj"),
                               "exclude folder " + run.path("src/obj")}));
    // The text searched for is a prefix of any path below src/obj, so an empty result shows that
    // neither file in it was reported as found.
    EXPECT_EQ(run.ts.logWith("found file " + run.path("src/obj")), Lines{});
}

TEST(Exclusions, ARuleCanLeaveOutTheOneFileOfASingleFileEntry) {
    ExclusionRun run;
    makeTree(run.path("src/"), {{"plan.tmp", "p"}, {"plan.txt", "q"}});
    testkit::makeDirs(run.path("dst/"));
    // The last argument marks a single-file entry, whose source is the path of a file and not of a
    // folder. The rule then has to match the name of that one file, with no folder walk to apply
    // it in.
    run.ts.addEntry(run.path("src/plan.tmp"), run.path("dst/"), "", true);
    run.ts.addEntry(run.path("src/plan.txt"), run.path("dst/"), "", true);
    run.s().settings.Exclude = "*.tmp";
    run.s().settings.ShowDifference = false;
    run.s().BatchMode = true;

    BackupCommand(run.s());

    // The second entry shows that the run did take place and that leaving out the first entry's
    // only file does not stop the entries after it.
    EXPECT_EQ(run.tree("dst"), (Lines{"plan.txt"}));
}

}  // namespace
}  // namespace dorvan
