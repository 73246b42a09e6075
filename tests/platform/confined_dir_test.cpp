/*
 * Checks that work below an opened root folder never leaves it through a symbolic link. The
 * fixture builds a root with links pointing at a second folder, and the tests run with both ways
 * of resolving a path. Operations must fail with ELOOP and leave both trees as they were; others
 * show what stays allowed, such as a root that is itself a link. The last tests swap a folder or
 * file for a link around the point where it is opened, where a check by path alone would be too
 * late.
 */
#include "platform/confined_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/access_rights.h"
#include "platform/file_ops.h"
#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::describeTree;
using testkit::exists;
using testkit::makeDirs;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;
using Lines = std::vector<std::string>;

// The text becomes part of the test's name, so a failure shows which way of resolving was in use.
const char* resolutionName(const ::testing::TestParamInfo<BeneathResolution>& info) {
    return info.param == BeneathResolution::Kernel ? "openat2" : "walk";
}

// Every test runs with both ways of resolving: the kernel's, and the walk that kernels
// without openat2 get.
class Confined : public ::testing::TestWithParam<BeneathResolution> {
  protected:
    // root/ holds a real folder and links out of it; outside/ is what they point at.
    Confined() {
        // The choice is shared by the process and not kept in the folder object, so it is made
        // before the root is opened.
        setBeneathResolution(GetParam());
        writeFile(root / "real/f.txt", "inside");
        // Gives the file a known mode whatever the umask is, so the mode changes tried later start
        // from a fixed point.
        writeFile(outside / "secret.txt", "secret");
        ::chmod((outside / "secret.txt").c_str(), 0640);
        // This folder makes link/inner a real place. If links were followed, opening it would
        // succeed, so the refusal cannot be mistaken for a missing folder.
        makeDirs(outside / "inner");
        makeDirs(root / "deep/er");
        link(outside.path(), "link");                      // a folder level that is a link
        link(outside / "secret.txt", "real/flink");        // a file that is a link
        link(outside.path(), "deep/er/l2");                // a link two levels down
        // A relative target is resolved from the folder holding the link. From deep/er the three
        // steps up lead to deep, to the root and to its parent, where the outside folder stands
        // beside it.
        link("../../../" + outsideName(), "deep/er/rel");  // relative, pointing out
        EXPECT_EQ(ConfinedDir::openRoot(root.path(), dir), 0);
    }
    // Puts the kernel's way back, as the setting outlives the fixture and would reach later tests
    // in the same process.
    ~Confined() override { setBeneathResolution(BeneathResolution::Kernel); }

    void link(const std::string& target, const std::string& at) {
        // A failed ASSERT leaves this function but not its caller, so a test goes on after a link
        // that could not be made, with the failure recorded.
        ASSERT_EQ(::symlink(target.c_str(), (root / at).c_str()), 0) << at;
    }
    std::string outsideName() const {
        // The path ends in a slash, which is dropped first. Otherwise the last slash found would
        // be that one, and the name after it would be empty.
        std::string p = outside.path();
        p.pop_back();
        return p.substr(p.rfind('/') + 1);
    }

    TempDir root, outside;
    // Declared after the trees, so it is destroyed before they are.
    ConfinedDir dir;
};

INSTANTIATE_TEST_SUITE_P(Resolutions, Confined,
                         ::testing::Values(BeneathResolution::Kernel, BeneathResolution::Walk),
                         resolutionName);

TEST_P(Confined, TheResolutionAskedForIsTheOneUsed) {
    // The walk needs nothing from the kernel, so asking for it must give it. The kernel's way can
    // be missing, and then the test is skipped and not failed.
    if (GetParam() == BeneathResolution::Walk) {
        EXPECT_EQ(beneathResolution(), BeneathResolution::Walk);
    } else if (beneathResolution() != BeneathResolution::Kernel) {
        GTEST_SKIP() << "this kernel has no openat2: the walk is used";
    }
}

// --- every operation refuses a link at any level, and the outside stays as it was ---------

struct Operation {
    const char* what;
    // Returns 0 or an errno value, which lets one loop judge them all by the same expected code.
    std::function<int(const ConfinedDir&)> run;
};

int copyInto(const ConfinedDir& d, const std::string& from, const std::string& to) {
    // The byte count is required by the call but not looked at here; the error code alone is
    // returned.
    int64_t bytes = 0;
    return copyFileReplacing(d, from, d, to, bytes);
}

// The list is built on the first call and then reused by both parameter runs. The entries hold no
// folder of their own: the fixture's is passed in when they run.
const std::vector<Operation>& operations() {
    static const std::vector<Operation> ops = {
        {"open a folder that is a link",
         [](const ConfinedDir& d) {
             ConfinedDir out;
             return d.openFolder("link", out);
         }},
        {"open a folder below a link",
         [](const ConfinedDir& d) {
             ConfinedDir out;
             return d.openFolder("link/inner", out);
         }},
        {"open a folder below a relative link",
         [](const ConfinedDir& d) {
             ConfinedDir out;
             return d.openFolder("deep/er/rel/inner", out);
         }},
        {"make a folder below a link",
         [](const ConfinedDir& d) { return d.makeFolders("link/new"); }},
        {"make folders below a deeper link",
         [](const ConfinedDir& d) { return d.makeFolders("deep/er/l2/a/b"); }},
        {"make a folder where a link stands",
         [](const ConfinedDir& d) { return d.makeFolders("link"); }},
        {"stat through a link",
         [](const ConfinedDir& d) {
             FileFacts facts;
             EntryKind kind;
             OtherKind other;
             return d.statEntry("link/secret.txt", facts, kind, other);
         }},
        {"list a link",
         [](const ConfinedDir& d) {
             int seen = 0;
             const int rc = d.forEachEntry("link", [&](const DirEntry&) { ++seen; });
             // If an entry was reported before the refusal, -1 is returned in place of the error
             // code, so a listing that leaks names fails even when it ends with ELOOP.
             return seen == 0 ? rc : -1;
         }},
        {"delete through a link",
         [](const ConfinedDir& d) { return d.deleteFileRefusingReadOnly("link/secret.txt"); }},
        {"change the mode through a link",
         [](const ConfinedDir& d) { return d.setAttributes("link/secret.txt", kAttrReadOnly); }},
        {"change the mode of a file that is a link",
         [](const ConfinedDir& d) { return d.setAttributes("real/flink", kAttrReadOnly); }},
        {"copy from below a link",
         [](const ConfinedDir& d) { return copyInto(d, "link/secret.txt", "real/stolen.txt"); }},
        {"copy from a file that is a link",
         [](const ConfinedDir& d) { return copyInto(d, "real/flink", "real/stolen.txt"); }},
        {"copy into a folder that is a link",
         [](const ConfinedDir& d) { return copyInto(d, "real/f.txt", "link/secret.txt"); }},
        {"copy into a folder below a deeper link",
         [](const ConfinedDir& d) { return copyInto(d, "real/f.txt", "deep/er/l2/new.txt"); }},
        {"copy rights onto a file that is a link",
         [](const ConfinedDir& d) { return copyAccessRights(d, "real/f.txt", d, "real/flink"); }},
        {"copy rights onto a file below a link",
         [](const ConfinedDir& d) {
             return copyAccessRights(d, "real/f.txt", d, "link/secret.txt");
         }},
        {"copy rights from a file below a link",
         [](const ConfinedDir& d) {
             return copyAccessRights(d, "link/secret.txt", d, "real/f.txt");
         }},
    };
    return ops;
}

TEST_P(Confined, EveryOperationRefusesALinkAndTouchesNothingOutside) {
    // Both trees are described once before the loop and compared after each operation, so a change
    // is blamed on the operation that made it.
    const Lines outsideBefore = describeTree(outside.path());
    const Lines insideBefore = describeTree(root.path());
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.what);
        EXPECT_EQ(op.run(dir), ELOOP);
        EXPECT_EQ(describeTree(outside.path()), outsideBefore);
        EXPECT_EQ(describeTree(root.path()), insideBefore);
    }
}

struct LinkCase {
    const char* relative;
    const char* link;  // what linkIn names
};

TEST_P(Confined, LinkInNamesTheFirstLevelThatIsALink) {
    // The answer is the path up to and including the link, not the rest: deep/er/l2/a/b gives
    // deep/er/l2. Folders before it are real, and nothing after it is looked at, as a and b exist
    // nowhere.
    const std::vector<LinkCase> cases = {{"link", "link"},
                                         {"link/inner/x.txt", "link"},
                                         {"real/flink", "real/flink"},
                                         {"deep/er/l2/a/b", "deep/er/l2"},
                                         {"deep/er/rel", "deep/er/rel"},
                                         {"real/f.txt", ""},
                                         {"real/none/x", ""},
                                         {"../x", ""}};
    for (const LinkCase& c : cases) EXPECT_EQ(dir.linkIn(c.relative), c.link) << c.relative;
}

TEST_P(Confined, MalformedPathsAreRefused) {
    // Paths are judged by their form before being looked up. real/../real/f.txt would end inside
    // the root and is still refused, as are doubled, leading and trailing slashes and single dots.
    for (const char* bad : {"/etc", "real//f.txt", "real/", "./real", "real/./f.txt",
                            "real/../real/f.txt", "..", "."}) {
        SCOPED_TRACE(bad);
        ConfinedDir out;
        EXPECT_EQ(dir.openFolder(bad, out), EINVAL);
        EXPECT_EQ(dir.makeFolders(bad), EINVAL);
        EXPECT_EQ(dir.deleteFileRefusingReadOnly(bad), EINVAL);
        EXPECT_EQ(copyInto(dir, "real/f.txt", bad), EINVAL);
    }
    // Some of these spellings would lead to this file if they were tidied up, and the delete above
    // would then have removed it.
    EXPECT_EQ(readFile(root / "real/f.txt"), "inside");
}

// --- what still works ---------------------------------------------------------------------

TEST_P(Confined, ARootThatIsALinkServesTheFolderItPointsAt) {
    TempDir other;
    const std::string rootLink = other / "root-link";
    ASSERT_EQ(::symlink(root.path().c_str(), rootLink.c_str()), 0);
    ConfinedDir viaLink;
    // The root's own path is chosen by the caller, so a link there is followed once, on opening.
    // The rule against links applies to the levels below it.
    ASSERT_EQ(ConfinedDir::openRoot(rootLink, viaLink), 0);
    ASSERT_EQ(viaLink.makeFolders("made/below"), 0);
    ASSERT_EQ(copyInto(viaLink, "real/f.txt", "made/below/copy.txt"), 0);
    EXPECT_EQ(readFile(root / "made/below/copy.txt"), "inside");
}

TEST_P(Confined, AFileThatIsALinkIsStatedAsOneAndReplacedOrDeletedItself) {
    FileFacts facts;
    // Starts with a value other than the expected one, so the check fails if statEntry leaves it
    // unset.
    EntryKind kind = EntryKind::File;
    OtherKind other = OtherKind::None;
    ASSERT_EQ(dir.statEntry("real/flink", facts, kind, other), 0);
    EXPECT_EQ(kind, EntryKind::Other);
    EXPECT_EQ(other, OtherKind::SymbolicLink);

    // The copy takes the place of the link itself. Writing through it would have changed the
    // secret file outside, which is read back at the end.
    ASSERT_EQ(copyInto(dir, "real/f.txt", "real/flink"), 0);
    struct stat st {};
    // lstat looks at the entry itself; stat would follow a link that was still there and report a
    // regular file as well.
    ASSERT_EQ(::lstat((root / "real/flink").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readFile(root / "real/flink"), "inside");

    // A new link is needed because the copy has turned the first one into a regular file.
    link(outside / "secret.txt", "real/flink2");
    EXPECT_EQ(dir.deleteFileRefusingReadOnly("real/flink2"), 0);
    EXPECT_FALSE(exists(root / "real/flink2"));
    EXPECT_EQ(readFile(outside / "secret.txt"), "secret");
}

TEST_P(Confined, FoldersAreMadeLevelByLevel) {
    EXPECT_EQ(dir.makeFolders("a/b/c"), 0);
    EXPECT_TRUE(directoryExists(root / "a/b/c"));
    EXPECT_EQ(dir.makeFolders("a/b/c"), 0) << "a folder that is there is no failure";
    // A file in the way gives ENOTDIR both as a level in the middle and as the last level, where a
    // bare EEXIST might have passed for a folder already made.
    EXPECT_EQ(dir.makeFolders("real/f.txt/x"), ENOTDIR);
    EXPECT_EQ(dir.makeFolders("real/f.txt"), ENOTDIR);
    EXPECT_EQ(dir.makeFolders(""), 0);
}

TEST_P(Confined, ListsAndStatsBelowTheRoot) {
    Lines names;
    ASSERT_EQ(dir.forEachEntry("real", [&](const DirEntry& e) { names.emplace_back(e.name); }), 0);
    // A folder is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Lines{"f.txt", "flink"}));
    FileFacts facts;
    EntryKind kind = EntryKind::Other;
    OtherKind other = OtherKind::None;
    ASSERT_EQ(dir.statEntry("real/f.txt", facts, kind, other), 0);
    EXPECT_EQ(kind, EntryKind::File);
    // The text written by the fixture, inside, is 6 bytes long.
    EXPECT_EQ(facts.realSize, 6);
    EXPECT_EQ(dir.statEntry("real/none", facts, kind, other), ENOENT);
}

// --- races: the link is made just before the operation, at the layer that performs it -----

TEST_P(Confined, AFolderSwappedForALinkAfterItWasOpenedKeepsTheWorkInside) {
    ConfinedDir real;
    ASSERT_EQ(dir.openFolder("real", real), 0);
    // Preparing comes before the swap and committing after it, so the commit has to finish in the
    // folder that was found first, wherever it has moved since.
    PreparedCopy copy = prepareCopy(dir, "real/f.txt", dir, "real/new.txt");
    ASSERT_EQ(copy.error(), 0);
    // The real folder is moved aside and a link put under its old name, so a later lookup of real
    // by path would lead outside.
    ASSERT_EQ(::rename((root / "real").c_str(), (root / "moved").c_str()), 0);
    link(outside.path(), "real");
    const Lines outsideBefore = describeTree(outside.path());

    EXPECT_EQ(copy.commit(), 0);
    // The opened folder still stands for the one that was moved, so the new folder appears below
    // moved and not below the link.
    EXPECT_EQ(real.makeFolders("made"), 0);
    EXPECT_EQ(real.setAttributes("f.txt", kAttrReadOnly), 0);
    EXPECT_EQ(describeTree(outside.path()), outsideBefore);
    EXPECT_EQ(readFile(root / "moved/new.txt"), "inside");
    EXPECT_TRUE(directoryExists(root / "moved/made"));
    // Paths looked up anew meet the link and are refused.
    EXPECT_EQ(copyInto(dir, "moved/f.txt", "real/again.txt"), ELOOP);
}

TEST_P(Confined, ASourceSwappedForALinkIsNotRead) {
    // The file has to go first, as symlink does not replace an existing name.
    ASSERT_EQ(::unlink((root / "real/f.txt").c_str()), 0);
    link(outside / "secret.txt", "real/f.txt");
    PreparedCopy copy = prepareCopy(dir, "real/f.txt", dir, "real/copy.txt");
    // The refusal comes while preparing, before any commit, and no target file appears.
    EXPECT_EQ(copy.error(), ELOOP);
    EXPECT_FALSE(exists(root / "real/copy.txt"));
}

}  // namespace
}  // namespace dorvan::platform
