// What a backup keeps of a Linux tree beside the bytes of its files, on real trees scanned,
// compared and copied as a command does it: symbolic links as links, folders with their
// permission bits and times (empty ones too), the holes of sparse files, user.* extended
// attributes, a destination root made where it is missing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/cleaner.h"
#include "engine/compare.h"
#include "engine/copy_run.h"
#include "platform/error_text.h"
#include "scan_fixture.h"

namespace dorvan {
namespace {

using testkit::itemNames;
using testkit::kBaseTime;
using testkit::makeDirs;
using testkit::writeFile;
using Lines = std::vector<std::string>;

struct stat lstatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

std::string targetOf(const std::string& link) {
    char buffer[4096];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(n));
}

void setTimes(const std::string& path, std::time_t when) {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class CopierKinds : public testkit::TwoTrees, public ::testing::Test {
  protected:
    // A Backup of the entry: source scan, comparison with the destination listing (the
    // one the last run left), the copy run; the plan then goes, as a command's does.
    Lines backup() {
        ScanSource(s, entry, r());
        Compare(s, options, entry, r());
        const Lines planned = itemNames(r().copyList.get());
        CopyAll(s, options, t.runs, false);
        t.runs.clear();
        return planned;
    }
};

TEST_F(CopierKinds, LinksAreCopiedAsLinksNeverFollowed) {
    writeFile(src + "real.txt", "real", kBaseTime);
    writeFile(t.dir / "outside/secret.txt", "not below the root");
    makeDirs(src + "folder");
    ASSERT_EQ(::symlink("real.txt", (src + "to_file").c_str()), 0);
    ASSERT_EQ(::symlink("folder", (src + "to_folder").c_str()), 0);
    ASSERT_EQ(::symlink((t.dir / "outside").c_str(), (src + "to_outside").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (src + "dangling").c_str()), 0);
    for (const char* link : {"to_file", "to_folder", "to_outside", "dangling"})
        setTimes(src + link, kBaseTime + 60);

    EXPECT_EQ(backup(),
              (Lines{"dangling", "folder", "real.txt", "to_file", "to_folder", "to_outside"}));
    for (const char* link : {"to_file", "to_folder", "to_outside", "dangling"}) {
        const struct stat st = lstatOf(dst + link);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
        EXPECT_EQ(targetOf(dst + link), targetOf(src + link)) << link;
        EXPECT_EQ(st.st_mtime, kBaseTime + 60) << link;
    }
    EXPECT_FALSE(testkit::exists(dst + "to_outside/secret.txt") &&
                 !S_ISLNK(lstatOf(dst + "to_outside").st_mode));
    EXPECT_EQ(s.totals.ErrorCount, 0);
    // The second run finds every link backed up.
    EXPECT_EQ(backup(), Lines{});

    // A link pointed elsewhere is copied again, as a link; one made a file is copied as one.
    ASSERT_EQ(::unlink((src + "to_file").c_str()), 0);
    ASSERT_EQ(::symlink("folder/../real.txt", (src + "to_file").c_str()), 0);
    ASSERT_EQ(::unlink((src + "dangling").c_str()), 0);
    writeFile(src + "dangling", "a file now");
    t.clearLog();
    EXPECT_EQ(backup(), (Lines{"dangling", "to_file"}));
    EXPECT_EQ(targetOf(dst + "to_file"), "folder/../real.txt");
    EXPECT_TRUE(S_ISREG(lstatOf(dst + "dangling").st_mode));
    EXPECT_EQ(t.logWith("copy link "),
              (Lines{"copy link " + src + "to_file to " + dst + "to_file"}));
}

TEST_F(CopierKinds, WithSymLinksOffLinksArePassedOver) {
    s.settings.SymLinks = false;
    writeFile(src + "real.txt", "real");
    ASSERT_EQ(::symlink("real.txt", (src + "link").c_str()), 0);
    EXPECT_EQ(backup(), Lines{"real.txt"});
    EXPECT_FALSE(testkit::exists(dst + "link"));
}

TEST_F(CopierKinds, FoldersKeepTheirBitsAndTimesAndEmptyOnesAreBackedUp) {
    writeFile(src + "private/keys/id", "key", kBaseTime);
    writeFile(src + "shared/notes.txt", "notes", kBaseTime);
    makeDirs(src + "empty/deeper");
    makeDirs(src + "private/empty");
    ASSERT_EQ(::chmod((src + "private").c_str(), 0700), 0);
    ASSERT_EQ(::chmod((src + "private/keys").c_str(), 0500), 0);
    ASSERT_EQ(::chmod((src + "shared").c_str(), 0751), 0);
    ASSERT_EQ(::chmod((src + "empty/deeper").c_str(), 0710), 0);
    for (const char* folder :
         {"private/keys", "private/empty", "private", "shared", "empty/deeper", "empty", ""})
        setTimes(src + folder, kBaseTime - 3600);

    EXPECT_EQ(backup(),
              (Lines{"empty\\deeper", "private\\empty", "private\\keys\\id", "shared\\notes.txt"}));
    for (const char* folder :
         {"private/keys", "private/empty", "private", "shared", "empty/deeper", "empty", ""}) {
        const struct stat from = lstatOf(src + folder), to = lstatOf(dst + folder);
        EXPECT_TRUE(S_ISDIR(to.st_mode)) << folder;
        EXPECT_EQ(to.st_mode & 07777, from.st_mode & 07777) << folder;
        EXPECT_EQ(to.st_mtime, from.st_mtime) << folder;
    }
    // The empty folders are listed as folder records.
    const Listing& listed = *e().destList;
    EXPECT_EQ(listed.Record(listed.IndexOf("empty\\deeper"))->attr & 16u, 16u);
    EXPECT_EQ(backup(), Lines{});
}

TEST_F(CopierKinds, ASparseFileStaysSparse) {
    const std::string path = src + "disk.img";
    {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 16 << 20), 0);
        ASSERT_EQ(::pwrite(fd, "data", 4, 8 << 20), 4);
        ::close(fd);
    }
    const struct stat from = lstatOf(path);
    if (from.st_blocks * 512 >= from.st_size) GTEST_SKIP() << "this file system has no holes";
    EXPECT_EQ(backup(), Lines{"disk.img"});
    const struct stat to = lstatOf(dst + "disk.img");
    EXPECT_EQ(to.st_size, from.st_size);
    // Within a tenth of the source's allocation, plus a block or two of rounding.
    EXPECT_LE(to.st_blocks, from.st_blocks + from.st_blocks / 10 + 16);
    EXPECT_EQ(testkit::readFile(dst + "disk.img"), testkit::readFile(path));
}

TEST_F(CopierKinds, UserExtendedAttributesGoWithFilesAndFolders) {
    writeFile(src + "folder/file.txt", "x");
    if (::setxattr((src + "folder/file.txt").c_str(), "user.colour", "blue", 4, 0) != 0)
        GTEST_SKIP() << "no user extended attributes here";
    ASSERT_EQ(::setxattr((src + "folder").c_str(), "user.kind", "box", 3, 0), 0);
    backup();
    char value[16] = {};
    EXPECT_EQ(::getxattr((dst + "folder/file.txt").c_str(), "user.colour", value, sizeof value), 4);
    EXPECT_EQ(std::string(value, 4), "blue");
    EXPECT_EQ(::getxattr((dst + "folder").c_str(), "user.kind", value, sizeof value), 3);
}

TEST_F(CopierKinds, AMissingDestinationRootIsMadeOnlyWhereItsParentIsThere) {
    writeFile(src + "a.txt", "a");
    writeFile(src + "sub/b.txt", "b");
    ASSERT_EQ(::chmod(src.c_str(), 0750), 0);
    e().destination = t.dir / "new/";
    backup();
    EXPECT_EQ(testkit::listTree(t.dir / "new/"), (Lines{"a.txt", "sub/b.txt"}));
    EXPECT_EQ(lstatOf(t.dir / "new").st_mode & 07777, 0750u);
    EXPECT_EQ(s.totals.ErrorCount, 0);

    // Below a folder that is not there (a disk's mount point without the disk) nothing is
    // made, and nothing is tried: one cause, one line, one error.
    e().destination = t.dir / "unmounted/backup/";
    e().destList.reset();
    t.clearLog();
    backup();
    EXPECT_FALSE(testkit::exists(t.dir / "unmounted"));
    EXPECT_EQ(s.totals.ErrorCount, 1);
    EXPECT_EQ(t.logWith("cannot create destination folder "),
              Lines{"cannot create destination folder " + t.dir / "unmounted/backup/ (" +
                    platform::systemErrorText(ENOENT) + "): nothing is copied for this entry"});
    EXPECT_EQ(t.logWith("error "), Lines{});
}

TEST_F(CopierKinds, LinksAndEmptyFoldersOnlyOnTheDestinationAreDeletedAsThemselves) {
    writeFile(src + "keep.txt", "k");
    writeFile(t.dir / "target.txt", "the link's target");
    makeDirs(dst + "empty");
    makeDirs(dst + "filled");
    ASSERT_EQ(::symlink((t.dir / "target.txt").c_str(), (dst + "link").c_str()), 0);
    scanBoth();
    // A file lands in a folder that was listed empty: it is no empty folder any more.
    writeFile(dst + "filled/late.txt", "l");
    s.settings.ExistFile = 2;
    Compare(s, options, entry, r());
    BCompare(s, options, entry, r());
    EXPECT_EQ(itemNames(r().deleteList.get()), (Lines{"empty", "filled", "link"}));
    CopyAll(s, options, t.runs, false);
    DeleteAll(s, t.runs);
    EXPECT_FALSE(testkit::exists(dst + "empty"));
    EXPECT_EQ(::access((dst + "link").c_str(), F_OK), -1);
    EXPECT_EQ(testkit::readFile(t.dir / "target.txt"), "the link's target");
    EXPECT_TRUE(testkit::exists(dst + "filled/late.txt"));
    EXPECT_EQ(itemNames(e().destList.get()), Lines{"keep.txt"});
    EXPECT_EQ(s.OtherFailures, 0);
    EXPECT_EQ(t.logWith("keep folder "), Lines{"keep folder " + dst + "filled: it is not empty"});
}

TEST_F(CopierKinds, ACaseRenameLeavesNoStaleCopy) {
    writeFile(src + "Docs/report.txt", "first", kBaseTime);
    backup();
    ASSERT_EQ(::rename((src + "Docs/report.txt").c_str(), (src + "Docs/Report.txt").c_str()), 0);
    writeFile(src + "Docs/Report.txt", "second", kBaseTime + 60);
    EXPECT_EQ(backup(), Lines{"Docs\\Report.txt"});
    EXPECT_EQ(testkit::listTree(dst), Lines{"Docs/Report.txt"});
    EXPECT_EQ(testkit::readFile(dst + "Docs/Report.txt"), "second");
    EXPECT_EQ(itemNames(e().destList.get()), Lines{"Docs\\Report.txt"});
    EXPECT_EQ(backup(), Lines{});
}

}  // namespace
}  // namespace dorvan
