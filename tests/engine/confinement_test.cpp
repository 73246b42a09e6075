// The copier, the copy run and the cleaner never reach outside an entry's roots through a
// symbolic link: each placement of a link is set up for real, the ones a race would make
// after the plan was made are made after it, just before the run that meets them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/cleaner.h"
#include "engine/copier.h"
#include "engine/copy_run.h"
#include "plan_fixture.h"
#include "platform/error_text.h"
#include "testkit/case_name.h"
#include "testkit/small_disk.h"
#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::describeTree;
using testkit::exists;
using testkit::makeDirs;
using testkit::planCopy;
using testkit::planDelete;
using testkit::readFile;
using testkit::writeFile;
using Lines = std::vector<std::string>;

// The members are public because the functions in the table of placements work on the fixture from
// outside the class.
class Confinement : public ::testing::Test {
  public:
    Confinement() {
        makeDirs(src);
        makeDirs(dst);
        makeDirs(other);
        entry = t.addEntry(src, dst, other);
        // The outside files share names with files used in the trees, so an operation that
        // followed a link would find something to read, overwrite or delete. Their set modes would
        // also give away a change of rights.
        writeFile(outside / "b.txt", "outside b");
        writeFile(outside / "secret.txt", "secret");
        ::chmod((outside / "secret.txt").c_str(), 0600);
        writeFile(outside / "ro.txt", "read-only outside");
        ::chmod((outside / "ro.txt").c_str(), 0444);
        writeFile(outside / "program", "#!/bin/sh\n");
        ::chmod((outside / "program").c_str(), 0755);
        s.BatchMode = true;
    }

    tslot1& e() { return s.BackupSet[entry]; }
    EntryRun& r() { return t.runs[entry]; }
    // Makes path (below the test's folder) a link to the outside folder, or to a file in it.
    void linkOut(const std::string& path, const std::string& target = "") {
        // A failed assertion ends this helper only; the calling test goes on.
        ASSERT_EQ(::symlink((outside / target).c_str(), (t.dir / path).c_str()), 0) << path;
    }
    void copy() {
        // CopyOne is called directly here, so the total has to be set by hand first. An entry
        // without a plan counts as 0.
        s.CopyTotal = r().copyList ? r().copyList->Count() : 0;
        auto label = t.port.openProgress("Copy...", "Copying...");
        CopyOne(s, entry, t.runs[entry], *label, CopyTarget::Destination);
    }
    // Builds the expected log line from two paths below the test's folder: the one the operation
    // was refused for, and the link that caused it. They differ when the link is a folder higher
    // up, as with src/sub/b.txt and src/sub.
    std::string refusal(const std::string& path, const std::string& link) const {
        return "refused " + t.dir / path + ": " + t.dir / link +
               " is a symbolic link, and no link below a root is followed";
    }

    // Declared before the members that are initialised from it.
    testkit::TestSession t;
    Session& s = t.session;
    // A temporary folder of its own, beside the session's folder and not below it, so that a link
    // to it really leaves the entry's roots.
    testkit::TempDir outside;
    std::string src = t.dir / "src/";
    std::string dst = t.dir / "dst/";
    std::string other = t.dir / "other/";
    int entry = 0;
};

struct Placement {
    const char* what;
    std::function<void(Confinement&)> arrange;  // trees, links and the plan
    std::function<void(Confinement&)> act;
    // With both left empty the run must still fail, but for another reason than a refused link.
    std::string refusedPath, link;  // the refusal line expected, "" for none
};

void PrintTo(const Placement& c, std::ostream* os) {
    *os << c.what;
}

class LinkPlacements : public Confinement, public ::testing::WithParamInterface<Placement> {};

// The outside is recorded after the links are in place and compared after the run. Its being
// unchanged is not enough: the refusal must be logged exactly once where one is expected, and the
// run has to count as failed.
TEST_P(LinkPlacements, TheOutsideKeepsItsFilesAndTheRunReportsTheRefusal) {
    const Placement& c = GetParam();
    c.arrange(*this);
    const Lines outsideBefore = describeTree(outside.path());
    c.act(*this);
    EXPECT_EQ(describeTree(outside.path()), outsideBefore);
    const Lines expected = c.link.empty() ? Lines{} : Lines{refusal(c.refusedPath, c.link)};
    EXPECT_EQ(t.logWith("refused "), expected);
    EXPECT_TRUE(s.RunFailed());
}

// A plain function, so that the placements that just copy can share it.
void copyRun(Confinement& f) {
    f.copy();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkPlacements,
    ::testing::Values(Placement{"destination subfolder",
                                [](Confinement& f) {
                                    // Following the link would overwrite b.txt in the outside
                                    // folder.
                                    writeFile(f.src + "sub/b.txt", "source b");
                                    f.linkOut("dst/sub");
                                    planCopy(f.e(), f.r(), "sub\\b.txt", acNew);
                                },
                                copyRun, "dst/sub", "dst/sub"},
                      Placement{"deeper destination subfolder made a link after the plan",
                                [](Confinement& f) {
                                    writeFile(f.src + "a/b/c.txt", "source c");
                                    planCopy(f.e(), f.r(), "a\\b\\c.txt", acNew);
                                    // The folder a is real and only b below it is a link, so
                                    // checking the first folder of the path would not be enough.
                                    makeDirs(f.dst + "a");
                                    f.linkOut("dst/a/b");
                                },
                                copyRun, "dst/a/b", "dst/a/b"},
                      Placement{"destination file, the copy failing, its attributes stripped",
                                [](Confinement& f) {
                                    // The copy fails because its source has vanished, while the
                                    // destination name is a link to a read-only outside file.
                                    // Clearing that attribute through the link, or setting rights
                                    // after the failure, would change the outside file's mode. No
                                    // refusal is expected, just a failed run.
                                    f.s.settings.CheckAttr = false;
                                    f.s.settings.NTCopy = true;
                                    writeFile(f.src + "ro.txt", "source");
                                    planCopy(f.e(), f.r(), "ro.txt", acUpdated, 1);
                                    ::unlink((f.src + "ro.txt").c_str());  // gone before its copy
                                    f.linkOut("dst/ro.txt", "ro.txt");
                                },
                                copyRun, "", ""},
                      Placement{"source subfolder of a copy back",
                                [](Confinement& f) {
                                    writeFile(f.dst + "sub/x.txt", "made on the destination");
                                    f.linkOut("src/sub");
                                    // Here the copy goes from destination to source, so the source
                                    // tree is the one being written to and needs the same
                                    // protection.
                                    planCopy(f.e(), f.r(), "sub\\x.txt", acNewToSource);
                                },
                                copyRun, "src/sub", "src/sub"},
                      Placement{"source file swapped for a link after the scan",
                                [](Confinement& f) {
                                    writeFile(f.src + "a.txt", "source a");
                                    // Planned while a.txt is still a regular file. The swap comes
                                    // afterwards, so the scan's knowledge is out of date when the
                                    // copy opens the file, and following the link would bring the
                                    // secret into the destination.
                                    planCopy(f.e(), f.r(), "a.txt", acNew);
                                    ::unlink((f.src + "a.txt").c_str());
                                    f.linkOut("src/a.txt", "secret.txt");
                                },
                                copyRun, "src/a.txt", "src/a.txt"},
                      Placement{"source subfolder swapped for a link after the scan",
                                [](Confinement& f) {
                                    // The outside folder has a b.txt too, so reading through the
                                    // link would succeed and copy the wrong file. The refusal
                                    // names the file as its path and the folder as its link.
                                    writeFile(f.src + "sub/b.txt", "source b");
                                    planCopy(f.e(), f.r(), "sub\\b.txt", acNew);
                                    ::unlink((f.src + "sub/b.txt").c_str());
                                    ::rmdir((f.src + "sub").c_str());
                                    f.linkOut("src/sub");
                                },
                                copyRun, "src/sub/b.txt", "src/sub"},
                      Placement{"other destination subfolder",
                                [](Confinement& f) {
                                    writeFile(f.src + "sub/b.txt", "source b");
                                    // Only the other destination holds a link. One refusal line is
                                    // expected in all, so the copy to the ordinary destination
                                    // must not be refused.
                                    f.linkOut("other/sub");
                                    planCopy(f.e(), f.r(), "sub\\b.txt", acNew);
                                },
                                [](Confinement& f) { CopyAll(f.s, RunOptions{}, f.t.runs, true); },
                                "other/sub", "other/sub"},
                      Placement{"folder of the file to delete",
                                [](Confinement& f) {
                                    // The file is planned from a real folder, which is then
                                    // replaced by the link. Deleting sub/b.txt by its path alone
                                    // would remove the outside b.txt.
                                    writeFile(f.dst + "sub/b.txt", "listed");
                                    planDelete(f.e(), f.r(), "sub\\b.txt");
                                    ::unlink((f.dst + "sub/b.txt").c_str());
                                    ::rmdir((f.dst + "sub").c_str());
                                    f.linkOut("dst/sub");
                                },
                                [](Confinement& f) { DeleteAll(f.s, f.t.runs); }, "dst/sub/b.txt",
                                "dst/sub"},
                      Placement{"folder of a mode and rights change",
                                [](Confinement& f) {
                                    f.s.settings.CheckAttr = false;
                                    f.s.settings.NTCopy = true;
                                    // The source file is made writable, whereas the outside ro.txt
                                    // is 0444. A mode change that went through the linked folder
                                    // would show on that file.
                                    writeFile(f.src + "sub/ro.txt", "source");
                                    ::chmod((f.src + "sub/ro.txt").c_str(), 0666);
                                    f.linkOut("dst/sub");
                                    planCopy(f.e(), f.r(), "sub\\ro.txt", acUpdated, 1);
                                },
                                copyRun, "dst/sub", "dst/sub"}),
    testkit::caseName<Placement>);

// A link as the last part of a destination path is treated differently from a linked folder: it is
// replaced by the new file, the run succeeds and the link's target keeps its contents.
TEST_F(Confinement, ADestinationFileThatIsALinkIsReplacedAndItsTargetKept) {
    writeFile(src + "f.txt", "new copy");
    linkOut("dst/f.txt", "secret.txt");
    planCopy(e(), r(), "f.txt", acUpdated);
    copy();
    struct stat st {};
    // lstat looks at the name itself. With stat, a link to a regular file would pass the next
    // check as well.
    ASSERT_EQ(::lstat((dst + "f.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readFile(dst + "f.txt"), "new copy");
    EXPECT_EQ(readFile(outside / "secret.txt"), "secret");
    EXPECT_FALSE(s.RunFailed());
}

TEST_F(Confinement, ASourceSwappedForALinkIsNotCopiedAndCountsAsAFailedCopy) {
    writeFile(src + "a.txt", "source a");
    writeFile(src + "z.txt", "source z");
    planCopy(e(), r(), "a.txt", acNew);
    // A second, untouched file shows that a refused source does not stop the run: a.txt counts as
    // one error and z.txt is still copied.
    planCopy(e(), r(), "z.txt", acNew);
    ::unlink((src + "a.txt").c_str());
    linkOut("src/a.txt", "secret.txt");
    copy();
    EXPECT_FALSE(exists(dst + "a.txt"));
    EXPECT_EQ(readFile(dst + "z.txt"), "source z");
    EXPECT_EQ(s.totals.ErrorCount, 1);
    EXPECT_EQ(s.totals.CopiedCount, 1);
    // The refused link is reported with the system's text for ELOOP, like an ordinary copy error.
    EXPECT_EQ(t.logWith("error copy file "),
              Lines{"error copy file " + src + "a.txt to " + dst + "a.txt (" +
                    platform::systemErrorText(ELOOP) + ")"});
}

// The rule applies below a root. The root itself may be a link, and the copy then arrives in the
// folder it points to.
TEST_F(Confinement, ADestinationRootThatIsALinkStillWorks) {
    testkit::TempDir real;
    const std::string root = t.dir / "linked-root/";
    ASSERT_EQ(::symlink(real.path().c_str(), (t.dir / "linked-root").c_str()), 0);
    const int linked = t.addEntry(src, root);
    writeFile(src + "sub/b.txt", "b");
    planCopy(s.BackupSet[linked], t.runs[linked], "sub\\b.txt", acNew);
    // Set here because the copy helper works on the fixture's own entry and not on this second
    // one.
    s.CopyTotal = 1;
    auto label = t.port.openProgress("Copy...", "Copying...");
    CopyOne(s, linked, t.runs[linked], *label, CopyTarget::Destination);
    EXPECT_EQ(readFile(real / "sub/b.txt"), "b");
    EXPECT_FALSE(s.RunFailed());
}

// The full disk that made the rights of a failed copy land on a link's target.
TEST_F(Confinement, RightsOfACopyThatFailedOnAFullDiskNeverReachALinksTarget) {
    if (!testkit::canMount()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    // Mounted over dst, so whatever the test needs there has to be created after this point;
    // anything made earlier would be hidden by the mount.
    testkit::SmallDisk disk(dst);
    ASSERT_TRUE(disk.mounted());
    s.settings.NTCopy = true;
    // Switched off so that a check of the free space cannot end the copy before it has written
    // anything.
    s.settings.CheckFree = false;
    writeFile(src + "tool", std::string(512 * 1024, 'x'));
    ::chmod((src + "tool").c_str(), 04777);
    // Made before the disk is filled, since creating a link may need space as well. Its target has
    // mode 0755, so the source's 04777 would show if it were applied through the link.
    ASSERT_EQ(::symlink((outside / "program").c_str(), (dst + "tool").c_str()), 0);
    disk.fill();
    planCopy(e(), r(), "tool", acUpdated);
    const Lines before = describeTree(outside.path());
    copy();
    EXPECT_EQ(describeTree(outside.path()), before);
    // Proves that the copy did fail. Without it, an unchanged outside would say nothing about what
    // happens after a failure.
    EXPECT_EQ(s.totals.ErrorCount, 1);
}

}  // namespace
}  // namespace dorvan
