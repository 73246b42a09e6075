/*
 * Checks moving a file aside instead of losing it: directly with keepFile, as part of
 * copyFileReplacing, and the later clearing of kept files with removeTree. The tests work in a
 * folder opened as a ConfinedDir and name files relative to it. Results are 0 or an errno value,
 * and keptAs tells where the file really went, which may differ from the place asked for.
 */
#include "platform/kept_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_ops.h"
#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::exists;
using testkit::listTree;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;
using Lines = std::vector<std::string>;

class KeptFiles : public ::testing::Test {
  protected:
    // The folder has to exist before openRoot can open it.
    void SetUp() override {
        testkit::makeDirs(dir / "root");
        ASSERT_EQ(ConfinedDir::openRoot(dir / "root", root), 0);
    }
    // The place holds the address of the fixture's root, so it must not outlive the fixture.
    KeepPlace place(const std::string& path) const { return KeepPlace{&root, path}; }

    // Declared before root so that it is destroyed after it, while root's folder still exists.
    TempDir dir;
    ConfinedDir root;
};

TEST_F(KeptFiles, AFileIsMovedAsideAndATakenPlaceIsNeverReplaced) {
    writeFile(dir / "root/sub/report.txt", "first");
    std::string keptAs;
    ASSERT_EQ(keepFile(root, "sub/report.txt", place("v/run/sub/report.txt"), false, keptAs), 0);
    EXPECT_EQ(keptAs, "v/run/sub/report.txt");
    writeFile(dir / "root/sub/report.txt", "second");
    ASSERT_EQ(keepFile(root, "sub/report.txt", place("v/run/sub/report.txt"), false, keptAs), 0);
    // The number goes before the extension, or at the end of a name that has none, as with "noext
    // (2)" below.
    EXPECT_EQ(keptAs, "v/run/sub/report (2).txt");
    writeFile(dir / "root/noext", "n");
    writeFile(dir / "root/v/run/noext", "taken");
    ASSERT_EQ(keepFile(root, "noext", place("v/run/noext"), false, keptAs), 0);
    EXPECT_EQ(keptAs, "v/run/noext (2)");
    // The order is by byte value: a blank sorts before a dot, so "report (2).txt" comes before
    // "report.txt". The emptied folder sub is not listed.
    EXPECT_EQ(listTree(dir / "root"), (Lines{"v/run/noext", "v/run/noext (2)",
                                             "v/run/sub/report (2).txt", "v/run/sub/report.txt"}));
    EXPECT_EQ(readFile(dir / "root/v/run/sub/report.txt"), "first");
    EXPECT_EQ(readFile(dir / "root/v/run/sub/report (2).txt"), "second");
}

TEST_F(KeptFiles, RefusalsLeaveTheFileWhereItWas) {
    writeFile(dir / "root/a.txt", "a");
    writeFile(dir / "root/ro.txt", "r");
    ASSERT_EQ(::chmod((dir / "root/ro.txt").c_str(), 0444), 0);
    testkit::makeDirs(dir / "root/folder");
    testkit::makeDirs(dir / "elsewhere");
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "root/link").c_str()), 0);
    // Starts with some text to show that a failed call clears it.
    std::string keptAs = "x";
    EXPECT_EQ(keepFile(root, "gone.txt", place("v/gone.txt"), false, keptAs), ENOENT);
    EXPECT_EQ(keptAs, "");
    EXPECT_EQ(keepFile(root, "folder", place("v/folder"), false, keptAs), EISDIR);
    // The true asks for read-only files to be refused; the last call of this test passes false and
    // moves the same file.
    EXPECT_EQ(keepFile(root, "ro.txt", place("v/ro.txt"), true, keptAs), EACCES);
    // The place's folders are made without following a link.
    EXPECT_EQ(keepFile(root, "a.txt", place("link/a.txt"), false, keptAs), ELOOP);
    // A ".." would lead out of the root, so the path is rejected as invalid.
    EXPECT_EQ(keepFile(root, "a.txt", place("../a.txt"), false, keptAs), EINVAL);
    EXPECT_EQ(listTree(dir / "elsewhere"), Lines{});
    EXPECT_EQ(readFile(dir / "root/a.txt"), "a");
    EXPECT_TRUE(exists(dir / "root/ro.txt"));
    // Without the refusal, a read-only file is moved like any other.
    EXPECT_EQ(keepFile(root, "ro.txt", place("v/ro.txt"), false, keptAs), 0);
}

TEST_F(KeptFiles, AnotherFileSystemIsRefused) {
    struct stat here {
    }, shm{};
    // st_dev tells file systems apart; if both are the same, the error cannot be provoked.
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm here";
    // mkdtemp writes the name it chose over the X's, so this must be a writable array, and pattern
    // is the real folder name from then on.
    char pattern[] = "/dev/shm/dorvan-kept-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    ConfinedDir far;
    ASSERT_EQ(ConfinedDir::openRoot(pattern, far), 0);
    writeFile(dir / "root/a.txt", "a");
    std::string keptAs;
    // A rename cannot cross file systems, and keepFile reports that instead of falling back to a
    // copy.
    EXPECT_EQ(keepFile(root, "a.txt", KeepPlace{&far, "a.txt"}, false, keptAs), EXDEV);
    EXPECT_EQ(readFile(dir / "root/a.txt"), "a");
    ::rmdir(pattern);
}

TEST_F(KeptFiles, ACopyKeepsTheFileItReplacesAndPutsItBackWhenItFails) {
    writeFile(dir / "root/src/f.txt", "new");
    writeFile(dir / "root/dst/f.txt", "old");
    const CopyOptions keep{.verify = false, .keep = place("dst/.v/run/f.txt")};
    CopyResult result;
    ASSERT_EQ(copyFileReplacing(root, "src/f.txt", root, "dst/f.txt", keep, result), 0);
    EXPECT_EQ(result.keptAs, "dst/.v/run/f.txt");
    EXPECT_FALSE(result.keepFailed);
    EXPECT_EQ(readFile(dir / "root/dst/f.txt"), "new");
    EXPECT_EQ(readFile(dir / "root/dst/.v/run/f.txt"), "old");
    // Nothing to replace, nothing kept.
    ASSERT_EQ(copyFileReplacing(root, "src/f.txt", root, "dst/g.txt", keep, result), 0);
    // The same result object is used again, so this also shows that the earlier keptAs is cleared.
    EXPECT_EQ(result.keptAs, "");
    // No place to keep it: the copy fails and the file stays.
    writeFile(dir / "root/dst/blocked", "a file where a folder should be");
    const CopyOptions blocked{.verify = false, .keep = place("dst/blocked/f.txt")};
    EXPECT_EQ(copyFileReplacing(root, "src/f.txt", root, "dst/f.txt", blocked, result), ENOTDIR);
    // keepFailed tells the caller that keeping the old file failed, not the copying. The "new"
    // checked below comes from the first copy.
    EXPECT_TRUE(result.keepFailed);
    EXPECT_EQ(readFile(dir / "root/dst/f.txt"), "new");
}

TEST_F(KeptFiles, ATreeIsRemovedWithoutFollowingItsLinks) {
    writeFile(dir / "root/v/old/a/b.txt", "b");
    writeFile(dir / "root/v/old/c.txt", "c");
    // Removing a file needs write permission on its folder, not on the file, so the read-only bit
    // must not stop removeTree.
    ASSERT_EQ(::chmod((dir / "root/v/old/c.txt").c_str(), 0444), 0);
    writeFile(dir / "outside/keep.txt", "k");
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "root/v/old/link").c_str()), 0);
    writeFile(dir / "root/v/new/d.txt", "d");
    EXPECT_EQ(removeTree(root, "v/old"), 0);
    EXPECT_EQ(listTree(dir / "root"), Lines{"v/new/d.txt"});
    // The link was removed as an entry of its own; following it would have emptied the outside
    // folder.
    EXPECT_EQ(readFile(dir / "outside/keep.txt"), "k");
    EXPECT_EQ(removeTree(root, "v/missing"), ENOENT);
}

}  // namespace
}  // namespace dorvan::platform
