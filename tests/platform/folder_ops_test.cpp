#include "platform/folder_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/respelling.h"
#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::makeDirs;
using testkit::TempDir;
using testkit::writeFile;
using Lines = std::vector<std::string>;

mode_t bitsOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class FolderOps : public ::testing::Test {
  protected:
    FolderOps() {
        makeDirs(dir / "from");
        makeDirs(dir / "to");
        EXPECT_EQ(ConfinedDir::openRoot(dir / "from", from), 0);
        EXPECT_EQ(ConfinedDir::openRoot(dir / "to", to), 0);
    }
    TempDir dir;
    ConfinedDir from, to;
};

TEST_F(FolderOps, FoldersAreMadeWithTheBitsOfTheirModelsAndFinishedExactly) {
    makeDirs(dir / "from/a/b");
    ASSERT_EQ(::chmod((dir / "from/a").c_str(), 0700), 0);
    ASSERT_EQ(::chmod((dir / "from/a/b").c_str(), 0500), 0);
    std::vector<std::string> made;
    ASSERT_EQ(makeFoldersLike(&from, to, "a/b/c", made), 0);
    EXPECT_EQ(made, (Lines{"a", "a/b", "a/b/c"}));
    // Private from the start; the owner may fill it while the run goes on.
    EXPECT_EQ(bitsOf(dir / "to/a"), 0700u);
    EXPECT_EQ(bitsOf(dir / "to/a/b"), 0700u);
    ASSERT_EQ(finishFolderLike(from, to, "a/b", true), 0);
    EXPECT_EQ(bitsOf(dir / "to/a/b"), 0500u);
    // There already: nothing made.
    ASSERT_EQ(makeFoldersLike(&from, to, "a/b", made), 0);
    EXPECT_EQ(made, Lines{});
    // A link in the way is refused, a file in the way is no folder.
    ASSERT_EQ(::symlink((dir / "from").c_str(), (dir / "to/link").c_str()), 0);
    EXPECT_EQ(makeFoldersLike(&from, to, "link/x", made), ELOOP);
    writeFile(dir / "to/file", "f");
    EXPECT_EQ(makeFoldersLike(&from, to, "file/x", made), ENOTDIR);
}

TEST_F(FolderOps, ARootIsMadeOnlyInAFolderThatIsThere) {
    ASSERT_EQ(::chmod((dir / "from").c_str(), 0750), 0);
    EXPECT_EQ(makeRootLike(&from, dir / "new/"), 0);
    EXPECT_EQ(bitsOf(dir / "new"), 0750u | S_IRWXU);
    EXPECT_EQ(makeRootLike(&from, dir / "new/"), 0);  // there already
    EXPECT_EQ(makeRootLike(&from, dir / "missing/new/"), ENOENT);
    EXPECT_FALSE(testkit::exists(dir / "missing"));
}

TEST_F(FolderOps, OnlyAnEmptyFolderIsRemoved) {
    makeDirs(dir / "to/empty");
    writeFile(dir / "to/full/x", "x");
    ASSERT_EQ(::symlink("empty", (dir / "to/link").c_str()), 0);
    EXPECT_EQ(removeEmptyFolder(to, "empty"), 0);
    EXPECT_FALSE(testkit::exists(dir / "to/empty"));
    const int full = removeEmptyFolder(to, "full");
    EXPECT_TRUE(full == ENOTEMPTY || full == EEXIST) << full;
    // A link to a folder is no folder: it stays, and so does what it points at.
    makeDirs(dir / "to/pointed");
    ASSERT_EQ(::unlink((dir / "to/link").c_str()), 0);
    ASSERT_EQ(::symlink("pointed", (dir / "to/link").c_str()), 0);
    EXPECT_EQ(removeEmptyFolder(to, "link"), ENOTDIR);
    struct stat st {};
    EXPECT_EQ(::lstat((dir / "to/link").c_str(), &st), 0);
    EXPECT_TRUE(testkit::exists(dir / "to/pointed"));
}

TEST_F(FolderOps, TheOldSpellingOfAFileIsDoneAwayWith) {
    writeFile(dir / "to/Docs/report.txt", "old");
    writeFile(dir / "to/DOCS/Report.txt", "new");
    OldSpelling what = OldSpelling::Gone;
    ASSERT_EQ(oldSpellingOf(to, "Docs/report.txt", "DOCS/Report.txt", what), 0);
    // This file system tells case apart: the old copy is another file.
    EXPECT_EQ(what, OldSpelling::OtherFile);
    ASSERT_EQ(removeOldSpelling(to, "Docs/report.txt", "DOCS/Report.txt"), 0);
    // Its folder of the old spelling went with it, being empty then.
    EXPECT_EQ(testkit::listTree(dir / "to"), Lines{"DOCS/Report.txt"});
    ASSERT_EQ(oldSpellingOf(to, "Docs/report.txt", "DOCS/Report.txt", what), 0);
    EXPECT_EQ(what, OldSpelling::Gone);
}

}  // namespace
}  // namespace dorvan::platform
