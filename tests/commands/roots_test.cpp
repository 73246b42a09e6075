// Commands keep to each entry's roots: entries whose roots overlap are refused before
// anything is scanned or written, and a link below a root never leads a Backup or a
// Synchronize outside it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "commands/backup.h"
#include "commands/synchronize.h"
#include "run_fixture.h"
#include "setfile/set_file.h"
#include "testkit/case_name.h"

namespace dorvan {
namespace {

using testkit::describeTree;
using testkit::makeDirs;
using testkit::makeTree;
using testkit::readFile;
using Lines = std::vector<std::string>;

// Sets up a session that runs commands without a review. Entries, trees and the test folder's
// paths come from RunFixture; gtest builds a new fixture for each test, so settings and links do
// not carry over.
class Roots : public ::testing::Test, protected testkit::RunFixture {
  protected:
    Roots() {
        s().BatchMode = true;
        // Without this the commands would ask for a review of the differences, which these tests
        // do not script.
        s().settings.ShowDifference = false;
        s().settings.ExistFile = 2;  // Synchronize deletes what only the destination holds
    }
    Session& s() { return ts.session; }
    // Takes the target as given and places the link below the test's folder, so callers pass
    // path(...) for the first argument only. The name must have no slash at its end, and its
    // parent folder must exist. A failed ASSERT leaves only this helper; the calling test goes on.
    void link(const std::string& target, const std::string& at) {
        ASSERT_EQ(::symlink(target.c_str(), path(at).c_str()), 0) << at;
    }
    Lines logged(const std::string& prefix) const { return ts.logWith(prefix); }
};

// --- overlapping roots ----------------------------------------------------------------------

struct OverlapCase {
    const char* what;
    // Written with a slash at the end, as roots are. The empty string for other is passed on as it
    // is, not turned into the test folder's path.
    std::string source, destination, other;  // below the test's folder, "" for no other
    std::vector<std::pair<std::string, std::string>> links;  // made at: pointing at
    // What the refusal says: the side that lies inside, how, the side it lies inside.
    const char* innerSide;
    std::string innerPath;
    // Holds its own spaces at both ends, since the expected text is joined without any.
    const char* how;
    const char* outerSide;
    std::string outerPath;
};

// Builds the expected refusal from the same paths the entry was given, so a case states only which
// side lies inside which.
class OverlappingRoots : public Roots, public ::testing::WithParamInterface<OverlapCase> {
  protected:
    // A side as the refusal names it: as written, then its real path where that differs.
    std::string named(const char* side, const std::string& relative) const {
        const std::string written = path(relative);
        // realpath gives null for a folder not made yet, such as d/new/backup/, and then only the
        // written path is expected. It also drops the slash at the end, so one is put back before
        // comparing: d/docs/ resolves to .../d/docs and counts as the same, while alias/ resolves
        // to .../d and is named as ".../alias/ (.../d/)".
        char* real = ::realpath(written.c_str(), nullptr);
        std::string text = "its " + std::string(side) + " " + written;
        if (real && std::string(real) + "/" != written) text += " (" + std::string(real) + ")";
        // realpath allocated the buffer because it was passed null, so it is released here; free
        // accepts null as well.
        std::free(real);
        return text;
    }
};

TEST_P(OverlappingRoots, AreRefusedBeforeAnythingIsScannedOrWritten) {
    const OverlapCase& c = GetParam();
    // The file only-here.txt has no counterpart in docs. With d/docs/ as source and d/ as
    // destination, a Synchronize that ran would delete it, as ExistFile is 2, and the tree
    // comparison would show the loss.
    makeTree(path("d/"), {{"docs/a.txt", "a"}, {"docs/sub/b.txt", "b"}, {"only-here.txt", "x"}});
    makeDirs(path("o/docs"));
    for (const auto& [at, target] : c.links) link(path(target), at);
    ts.addEntry(path(c.source), path(c.destination), c.other.empty() ? "" : path(c.other));
    // A second entry, with roots apart, still runs.
    makeTree(path("fine-src/"), {{"f.txt", "f"}});
    // The folder fine-src also serves the case written fine-src/../d/docs/: the file system
    // resolves ".." only through a folder that exists, so it has to be made before the commands
    // run.
    ts.addEntry(path("fine-src/"), path("fine-dst/"));
    makeDirs(path("fine-dst"));
    const Lines before = describeTree(path("d/"));

    for (auto command : {&SynchronizeCommand, &BackupCommand}) {
        // Empties the log between the two commands, so that the single refusal expected below
        // belongs to the command just run.
        ts.clearLog();
        command(s());
        EXPECT_EQ(describeTree(path("d/")), before);
        const std::string text = "entry N1 refused: " + named(c.innerSide, c.innerPath) + c.how +
                                 named(c.outerSide, c.outerPath) + ", so nothing is done for it";
        // The prefix covers any entry number, so a refusal of the second entry would fail this
        // too.
        EXPECT_EQ(logged("entry N"), Lines{text});
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().back(), text);
        // A scan logs a "search" line for its source; none here means that the refusal came before
        // the scan.
        EXPECT_EQ(logged("search " + path(c.source)), Lines{});
        EXPECT_TRUE(s().RunFailed());
        EXPECT_EQ(readFile(path("fine-dst/f.txt")), "f");
    }
}

// gtest finds this by argument lookup, so it has to stay in the namespace of OverlapCase. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.what;
}

// Where a link is involved, the resolved paths decide. With alias pointing at d, the source
// d/docs/ lies inside the destination alias/, since alias/ resolves to d/, though neither written
// path begins with the other. Two equal roots name the source first.
INSTANTIATE_TEST_SUITE_P(Cases, OverlappingRoots,
                         ::testing::Values(OverlapCase{"source inside the destination",
                                                       "d/docs/",
                                                       "d/",
                                                       "",
                                                       {},
                                                       "source",
                                                       "d/docs/",
                                                       " lies inside ",
                                                       "destination",
                                                       "d/"},
                                           OverlapCase{"destination inside the source",
                                                       "d/",
                                                       "d/docs/sub/",
                                                       "",
                                                       {},
                                                       "destination",
                                                       "d/docs/sub/",
                                                       " lies inside ",
                                                       "source",
                                                       "d/"},
                                           OverlapCase{"source inside the other destination",
                                                       "d/docs/",
                                                       "o/",
                                                       "d/",
                                                       {},
                                                       "source",
                                                       "d/docs/",
                                                       " lies inside ",
                                                       "other destination",
                                                       "d/"},
                                           OverlapCase{"the same folder",
                                                       "d/docs/",
                                                       "d/docs/",
                                                       "",
                                                       {},
                                                       "source",
                                                       "d/docs/",
                                                       " is the same folder as ",
                                                       "destination",
                                                       "d/docs/"},
                                           OverlapCase{"destination behind a link",
                                                       "d/docs/",
                                                       "alias/",
                                                       "",
                                                       {{"alias", "d"}},
                                                       "source",
                                                       "d/docs/",
                                                       " lies inside ",
                                                       "destination",
                                                       "alias/"},
                                           OverlapCase{
                                               "a destination not made yet inside the source",
                                               "d/",
                                               "d/new/backup/",
                                               "",
                                               {},
                                               "destination",
                                               "d/new/backup/",
                                               " lies inside ",
                                               "source",
                                               "d/"},
                                           OverlapCase{"a source written with ..",
                                                       "fine-src/../d/docs/",
                                                       "d/",
                                                       "",
                                                       {},
                                                       "source",
                                                       "fine-src/../d/docs/",
                                                       " lies inside ",
                                                       "destination",
                                                       "d/"},
                                           OverlapCase{"source behind a link",
                                                       "alias/",
                                                       "d/docs/backup/",
                                                       "",
                                                       {{"alias", "d"}},
                                                       "destination",
                                                       "d/docs/backup/",
                                                       " lies inside ",
                                                       "source",
                                                       "alias/"}),
                         testkit::caseName<OverlapCase>);

// A bind mount shows a folder at a second place, with nothing above it in common with the
// first: only the folders' identities tell that the roots overlap.
struct BindCase {
    const char* what;
    bool sourceIsTheMount;  // else the destination is a bind mount of a folder of the source
};

// Keeps ExistFile at 2 from Roots, which makes an unnoticed overlap costly. With view/ as source
// and tree/ as destination, the source lists a.txt and sub/b.txt while the destination lists
// inner/a.txt, inner/sub/b.txt and top.txt. All three would count as lacking in the source and be
// deleted, the first two being the source's own files.
class BindMountedRoots : public Roots, public ::testing::WithParamInterface<BindCase> {};

TEST_P(BindMountedRoots, AreRefusedAndNothingIsLost) {
    // Mounting needs rights that an ordinary test run may not have, so the case is skipped there
    // and not failed.
    if (!testkit::canMount()) GTEST_SKIP() << "cannot mount here";
    const BindCase& c = GetParam();
    makeTree(path("tree/"), {{"inner/a.txt", "a"}, {"inner/sub/b.txt", "b"}, {"top.txt", "t"}});
    makeDirs(path("view"));
    // The mount point must exist first. From here to the umount no ASSERT may be added: it would
    // leave the test with the mount still in place when the temporary folder is cleaned up.
    ASSERT_EQ(testkit::shell("mount --bind '" + path("tree/inner") + "' '" + path("view") + "'"),
              0);
    if (c.sourceIsTheMount) {
        ts.addEntry(path("view/"), path("tree/"));
    } else {
        ts.addEntry(path("tree/"), path("view/"));
    }
    s().settings.MaxDelete = 100;
    const Lines before = describeTree(path("tree/"));

    SynchronizeCommand(s());
    // Results are gathered while the mount is up and compared after it is gone.
    const Lines after = describeTree(path("tree/"));
    const Lines refusals = logged("entry N1 refused: ");
    testkit::shell("umount '" + path("view") + "'");

    EXPECT_EQ(after, before);
    // The folder view shows tree/inner, so it is the inner side in both cases and only the words
    // source and destination change places. No real path follows in brackets, because a bind mount
    // is no symbolic link and realpath leaves view as it is.
    const std::string inner =
        c.sourceIsTheMount ? "its source " + path("view/") : "its destination " + path("view/");
    const std::string outer =
        c.sourceIsTheMount ? "its destination " + path("tree/") : "its source " + path("tree/");
    EXPECT_EQ(refusals, Lines{"entry N1 refused: " + inner + " lies inside " + outer +
                              ", so nothing is done for it"});
    EXPECT_TRUE(s().RunFailed());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BindMountedRoots,
    ::testing::Values(BindCase{"the source mounted from the destination", true},
                      BindCase{"the destination mounted from the source", false}),
    testkit::caseName<BindCase>);

// --- links below a root ---------------------------------------------------------------------

TEST_F(Roots, ABackupThroughADestinationFolderThatIsALinkIsRefused) {
    // Makes both folders, so dst exists by the time the link is put into it.
    entry("src", "dst");
    makeTree(path("src/"), {{"sub/b.txt", "source b"}, {"top.txt", "top"}});
    // The same name as the source's sub/b.txt with other contents: a copy that followed dst/sub
    // would overwrite this file, and the comparison below would show it.
    makeTree(path("outside/"), {{"b.txt", "outside b"}});
    link(path("outside"), "dst/sub");
    const Lines outside = describeTree(path("outside/"));

    BackupCommand(s());

    EXPECT_EQ(describeTree(path("outside/")), outside);
    // The refusal covers the linked folder alone; the rest of the entry is still copied.
    EXPECT_EQ(readFile(path("dst/top.txt")), "top");
    // The path comes twice because the folder refused and the link found on the way to it are the
    // same here.
    EXPECT_EQ(logged("refused "), Lines{"refused " + path("dst/sub") + ": " + path("dst/sub") +
                                        " is a symbolic link, and no link below a root is "
                                        "followed"});
    EXPECT_TRUE(s().RunFailed());
}

TEST_F(Roots, ASynchronizeAfterAFolderWasSwappedForALinkDeletesNothingOutside) {
    entry("src", "dst");
    makeTree(path("src/"), {{"kept.txt", "k"}});
    makeTree(path("dst/"), {{"kept.txt", "k"}, {"sub/old.txt", "listed"}});
    // Leaves sub/old.txt in the listing. A Synchronize that trusted it would delete
    // dst/sub/old.txt, which after the swap below is outside/old.txt.
    listDestinations();
    // The folder the listing holds is swapped for a link to where a file of that name is.
    ::unlink(path("dst/sub/old.txt").c_str());
    ::rmdir(path("dst/sub").c_str());
    makeTree(path("outside/"), {{"old.txt", "not to be deleted"}});
    link(path("outside"), "dst/sub");

    SynchronizeCommand(s());

    // The destination is listed afresh: the link is what the source lacks, and it is the
    // link that goes, never what it points at.
    EXPECT_EQ(readFile(path("outside/old.txt")), "not to be deleted");
    EXPECT_EQ(logged("delete file "), Lines{"delete file " + path("dst/sub")});
    EXPECT_FALSE(testkit::exists(path("dst/sub")));
    // Deleting the link is ordinary work, not a refusal, so the run counts as clean.
    EXPECT_FALSE(s().RunFailed());
}

// Names that no writer gives, each of which the file system takes for a listed file: read
// into the listing, Synchronize deleted the real backup of a file still on the source.
TEST_F(Roots, NamesAliasingAListedFileAreRefusedAndTheBackupSurvivesASynchronize) {
    // Both sides have equal contents and times, so a correct Synchronize has nothing to copy or
    // delete.
    makeTree(path("src/"), {{"a.txt", "a", testkit::kOld}, {"sub/b.txt", "b", testkit::kOld}});
    makeTree(path("dst/"), {{"a.txt", "a", testkit::kOld}, {"sub/b.txt", "b", testkit::kOld}});
    ts.addEntry(path("src/"), path("dst/"));
    listDestinations();
    const std::string set = path("set.dvk");
    ASSERT_EQ(WriteSetFile(s(), set), 0);
    std::string text = readFile(set);
    const std::string a = text.substr(text.find("a.txt |"));
    // Skips the five characters of "a.txt" and stops before the line end, so the aliases carry the
    // same time, size and attributes as a listed file and differ from it in name alone.
    const std::string numbers = a.substr(5, a.find("\r\n") - 5);  // " | time | size | attr"
    for (const std::string& alias :
         {std::string("a.txt\0more", 10), std::string("sub/b.txt"), std::string("sub\\\\b.txt"),
          std::string(".\\a.txt"), std::string("sub\\.\\b.txt")})
        text += alias + numbers + "\r\n";
    testkit::writeFile(set, text);
    // Empties the set, so that what Synchronize works on comes from the edited file alone.
    s().BackupSet.Clear();
    int reported = 0;
    ASSERT_TRUE(ReadSetFile(s(), set, &reported));
    // One report for each alias added; the two genuine lines are read without any.
    EXPECT_EQ(reported, 5);

    // The second run starts from whatever listing the first one left, so damage that shows only a
    // run later is caught too. The log is not cleared in between, so the last check covers both
    // runs.
    for (int run = 0; run < 2; ++run) {
        SynchronizeCommand(s());
        EXPECT_EQ(tree("dst"), (Lines{"a.txt", "sub/b.txt"})) << "run " << run;
        EXPECT_EQ(logged("delete file "), Lines{});
    }
}

// The ban on links holds below a root, not for the root itself: here the link is the path the user
// chose as destination.
TEST_F(Roots, ADestinationRootThatIsALinkIsBackedUpInto) {
    entry("src", "real-dst");
    makeTree(path("src/"), {{"a.txt", "a"}, {"sub/b.txt", "b"}});
    link(path("real-dst"), "dst");
    // The entry was made with real-dst/, so its destination is changed to go through the link. The
    // result is then read from real-dst, which shows that the copies went through it.
    at(0).destination = path("dst/");

    BackupCommand(s());

    EXPECT_EQ(tree("real-dst"), (Lines{"a.txt", "sub/b.txt"}));
    EXPECT_FALSE(s().RunFailed());
}

}  // namespace
}  // namespace dorvan
