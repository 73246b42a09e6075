/*
 * Tests copying, making folders, deleting and setting attributes on real files in a temporary
 * folder. The functions that act return 0 or an errno value, and the tests check both that value
 * and what is on disk afterwards. A successful copy must carry over content, mode and time; a
 * failed one must leave the old target as it was; and neither may leave a temporary file, which a
 * listing of the target folder would show. Permission failures are provoked through
 * runUnprivileged, because root would pass over the modes, and a full disk through a small mounted
 * one.
 */
#include "platform/file_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/run_unprivileged.h"
#include "testkit/small_disk.h"
#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::exists;
using testkit::listTree;
using testkit::makeDirs;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

// Uses lstat, so a symbolic link is described itself and not its target. On failure the test is
// marked failed and the zeroed struct is returned.
struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

void setTimes(const std::string& path, time_t sec, long nsec) {
    // The first entry is the access time, the second the modification time.
    const struct timespec times[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Within 4096 bytes the letters repeat every 26, and each further block shifts them by one more.
// Byte 4096 is 'v' where the plain cycle would give 'u', so blocks lost, doubled or swapped by a
// copy change the content.
std::string pattern(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return s;
}

// Every entry of a folder, dot files included: a left-over temporary file shows here.
std::vector<std::string> entriesOf(const std::string& dir) {
    return listTree(dir);
}

// --- copyFileReplacing: what a copy keeps ------------------------------------------------

struct CopyCase {
    const char* what;
    size_t size;
    mode_t mode;
    bool targetExists;
};

class CopyKeeps : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyKeeps, ContentSizeModeAndTime) {
    const CopyCase& c = GetParam();
    TempDir dir;
    const std::string from = dir / "src/file.bin";
    const std::string to = dir / "dst/file.bin";
    const std::string content = pattern(c.size);
    writeFile(from, content);
    makeDirs(dir / "dst");
    // These 54 bytes are longer than the 3-byte case: a copy written over them without cutting the
    // file would leave their tail behind.
    if (c.targetExists) writeFile(to, "an older copy that is longer than some of the new ones");
    // The mode comes after the writing, because a source of 0444 could not be written by an
    // ordinary user. The time comes last, because writing would change it.
    ASSERT_EQ(::chmod(from.c_str(), c.mode), 0);
    setTimes(from, 1'300'000'000, 123'456'789);

    // Starts at -1, so that for the empty file a count of 0 has to come from the call.
    int64_t copied = -1;
    ASSERT_EQ(copyFileReplacing(from, to, copied), 0);

    EXPECT_EQ(readFile(to), content);
    EXPECT_EQ(copied, static_cast<int64_t>(c.size));
    const struct stat st = statOf(to);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, static_cast<off_t>(c.size));
    // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID
    // and sticky.
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(st.st_mtim.tv_sec, 1'300'000'000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123'456'789);
    EXPECT_EQ(entriesOf(dir / "dst"), std::vector<std::string>{"file.bin"});
}

// The extra 17 bytes keep the largest size from being a multiple of a power-of-two buffer, so a
// loop has to handle a short last piece.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyKeeps,
    ::testing::Values(CopyCase{"empty", 0, 0644, false}, CopyCase{"one byte", 1, 0600, false},
                      CopyCase{"over an old copy", 5000, 0640, true},
                      CopyCase{"shorter than the old copy", 3, 0644, true},
                      CopyCase{"executable", 70'000, 0755, false},
                      CopyCase{"read-only", 1000, 0444, true},
                      CopyCase{"larger than the loop's buffer", 3 * 1024 * 1024 + 17, 0644, true}),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores, so "larger than the loop's
        // buffer" becomes larger_than_the_loop_s_buffer.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(CopyFileReplacing, CopiesAcrossFileSystems) {
    // /dev/shm is a tmpfs: no reflink and no copy_file_range toward another file system,
    // so this copy takes the read/write loop.
    if (!testkit::exists("/dev/shm/")) GTEST_SKIP() << "no /dev/shm on this machine";
    // A writable array, because mkdtemp puts the name it made in place of the X's.
    char shm[] = "/dev/shm/dorvan-test-XXXXXX";
    ASSERT_NE(::mkdtemp(shm), nullptr);
    const std::string from = std::string(shm) + "/big.bin";
    const std::string content = pattern(2 * 1024 * 1024 + 5);
    writeFile(from, content);
    setTimes(from, 1'200'000'000, 0);
    TempDir dir;
    int64_t copied = 0;
    // The result is kept and checked after the source is removed: a failing ASSERT returns at once
    // and would leave the folder in /dev/shm.
    const int rc = copyFileReplacing(from, dir / "big.bin", copied);
    ::unlink(from.c_str());
    ::rmdir(shm);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(readFile(dir / "big.bin"), content);
    EXPECT_EQ(copied, static_cast<int64_t>(content.size()));
    EXPECT_EQ(statOf(dir / "big.bin").st_mtim.tv_sec, 1'200'000'000);
}

TEST(CopyFileReplacing, ReplacesASymbolicLinkNotItsTarget) {
    TempDir dir;
    writeFile(dir / "from.txt", "new");
    writeFile(dir / "elsewhere.txt", "keep me");
    ASSERT_EQ(::symlink((dir / "elsewhere.txt").c_str(), (dir / "to.txt").c_str()), 0);
    ASSERT_EQ(copyFileReplacing(dir / "from.txt", dir / "to.txt"), 0);
    // statOf does not follow links, so this fails if the link is still there.
    EXPECT_TRUE(S_ISREG(statOf(dir / "to.txt").st_mode));
    EXPECT_EQ(readFile(dir / "to.txt"), "new");
    EXPECT_EQ(readFile(dir / "elsewhere.txt"), "keep me");
}

TEST(CopyFileReplacing, TargetWithTheLongestNameAllowed) {
    TempDir dir;
    // 255 bytes is the usual Linux limit for one name, so a temporary name made by adding to the
    // target's would be refused with ENAMETOOLONG.
    const std::string name(255, 'n');
    writeFile(dir / "from.txt", "long");
    makeDirs(dir / "dst");
    ASSERT_EQ(copyFileReplacing(dir / "from.txt", dir / "dst/" + name), 0);
    EXPECT_EQ(readFile(dir / "dst/" + name), "long");
    EXPECT_EQ(entriesOf(dir / "dst"), std::vector<std::string>{name});
}

// A clone refused once is not asked for again in the copies that share the refusal: they
// copy the bytes, whole, as those without a clone always did; and a refusal, where the file
// systems give one, is remembered for the next copy.
TEST(CopyFileReplacing, ACloneRefusedBeforeIsNotAskedForAndTheCopyIsWhole) {
    TempDir dir;
    makeDirs(dir / "src");
    makeDirs(dir / "dst");
    ConfinedDir from, to;
    ASSERT_EQ(ConfinedDir::openRoot(dir / "src", from), 0);
    ASSERT_EQ(ConfinedDir::openRoot(dir / "dst", to), 0);
    // From the second round on dst/f.bin already exists, so new files and replacements are both
    // covered, with sizes from nothing to 3 MiB and 17 bytes.
    for (const bool refusedBefore : {false, true}) {
        for (const size_t size : {size_t{0}, size_t{1}, size_t{70'000}, size_t{3 << 20} + 17}) {
            const std::string content = pattern(size);
            writeFile(dir / "src/f.bin", content);
            // A fresh flag for each copy, so the outcome of one size does not decide how the next
            // is copied.
            std::atomic<bool> noClone{refusedBefore};
            CopyOptions options;
            options.noClone = &noClone;
            CopyResult result;
            ASSERT_EQ(copyFileReplacing(from, "f.bin", to, "f.bin", options, result), 0) << size;
            EXPECT_EQ(readFile(dir / "dst/f.bin"), content) << size;
            EXPECT_EQ(result.bytes, static_cast<int64_t>(size)) << size;
            // A flag that was set must stay set. One that started clear may end either way, since
            // that depends on whether the file system can clone.
            EXPECT_TRUE(noClone.load() || !refusedBefore) << size;
        }
    }
}

// --- copyFileReplacing: failures leave the old copy ------------------------------------

struct FailCase {
    const char* what;
    const char* from;  // relative to the temporary folder
    const char* to;
    // The errno value that the copy must return.
    int code;
};

class CopyFails : public ::testing::TestWithParam<FailCase> {};

TEST_P(CopyFails, OldCopyStaysAndNoTemporaryFile) {
    const FailCase& c = GetParam();
    TempDir dir;
    makeDirs(dir / "src/folder");
    writeFile(dir / "src/file.txt", "new contents");
    ASSERT_EQ(mkfifo((dir / "src/fifo").c_str(), 0644), 0);  // no writer: opening it could block
    writeFile(dir / "dst/file.txt", "old contents");
    makeDirs(dir / "dst/folder");
    int64_t copied = -1;
    EXPECT_EQ(copyFileReplacing(dir / c.from, dir / c.to, copied), c.code);
    // The count must be put to 0 on failure too; the -1 it started with may not remain.
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(readFile(dir / "dst/file.txt"), "old contents");
    // The empty dst/folder is not in the expected list, where just the file appears.
    EXPECT_EQ(entriesOf(dir / "dst"), std::vector<std::string>{"file.txt"});
}

// The fifo must be turned down with EINVAL and not waited on. In the last case file.txt stands
// where a folder is needed, hence ENOTDIR.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFails,
    ::testing::Values(FailCase{"missing_source", "src/gone.txt", "dst/file.txt", ENOENT},
                      FailCase{"source_is_a_folder", "src/folder", "dst/file.txt", EISDIR},
                      FailCase{"source_is_a_fifo", "src/fifo", "dst/file.txt", EINVAL},
                      FailCase{"target_folder_missing", "src/file.txt", "dst/none/file.txt",
                               ENOENT},
                      FailCase{"target_is_a_folder", "src/file.txt", "dst/folder", EISDIR},
                      FailCase{"target_below_a_file", "src/file.txt", "dst/file.txt/x", ENOTDIR}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(CopyFileReplacing, UnreadableSourceIsRefused) {
    TempDir dir;
    writeFile(dir / "secret.txt", "secret");
    writeFile(dir / "dst/secret.txt", "old");
    testkit::openUp(dir.path(), 0755);
    // The target folder and the old copy are opened to the unprivileged user, so the source's mode
    // 0000 is the one reason left for EACCES.
    testkit::openUp(dir / "dst");
    testkit::openUp(dir / "dst/secret.txt", 0666);
    testkit::openUp(dir / "secret.txt", 0000);
    const int rc = testkit::runUnprivileged(
        [&] { return copyFileReplacing(dir / "secret.txt", dir / "dst/secret.txt"); });
    EXPECT_EQ(rc, EACCES);
    EXPECT_EQ(readFile(dir / "dst/secret.txt"), "old");
    EXPECT_EQ(entriesOf(dir / "dst"), std::vector<std::string>{"secret.txt"});
}

// from.txt ("new") and dst/<old> ("old"), within reach of the unprivileged part of a test,
// the folder dst with the mode given.
void prepareForNobody(const TempDir& dir, const std::string& old, mode_t dstMode) {
    writeFile(dir / "from.txt", "new");
    writeFile(dir / ("dst/" + old), "old");
    // The unprivileged user must be able to pass through the temporary folder to reach anything
    // below it.
    testkit::openUp(dir.path(), 0755);
    testkit::openUp(dir / "from.txt", 0644);
    testkit::openUp(dir / ("dst/" + old), 0666);
    testkit::openUp(dir / "dst", dstMode);
}

TEST(CopyFileReplacing, UnwritableTargetFolderIsRefused) {
    TempDir dir;
    // The old file itself is writable (0666) and just its folder is not. Writing into the file in
    // place would succeed, so EACCES shows that the copy needs to make a new entry in the folder.
    prepareForNobody(dir, "file.txt", 0555);
    const int rc = testkit::runUnprivileged(
        [&] { return copyFileReplacing(dir / "from.txt", dir / "dst/file.txt"); });
    EXPECT_EQ(rc, EACCES);
    EXPECT_EQ(readFile(dir / "dst/file.txt"), "old");
    EXPECT_EQ(entriesOf(dir / "dst"), std::vector<std::string>{"file.txt"});
}

// A user without privileges has the copies placed all the same, whichever way the system
// lets it link them (by descriptor, or through /proc where that is refused): a new file,
// one over an old copy, and the next new one.
TEST(CopyFileReplacing, AnUnprivilegedUserHasTheCopiesPlacedAllTheSame) {
    TempDir dir;
    prepareForNobody(dir, "old.txt", 0777);
    // Stops at the first copy that fails and hands its errno value out as the result; 0 means that
    // all three were placed.
    const int rc = testkit::runUnprivileged([&] {
        for (const char* to : {"first.txt", "old.txt", "second.txt"})
            if (const int copied = copyFileReplacing(dir / "from.txt", dir / "dst/" + to))
                return copied;
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(entriesOf(dir / "dst"),
              (std::vector<std::string>{"first.txt", "old.txt", "second.txt"}));
    for (const char* to : {"first.txt", "old.txt", "second.txt"})
        EXPECT_EQ(readFile(dir / "dst/" + std::string(to)), "new") << to;
}

TEST(CopyFileReplacing, FullDiskGivesNoSpaceAndKeepsTheOldCopy) {
    if (!testkit::canMount()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    TempDir dir;
    testkit::SmallDisk disk(dir / "disk");
    ASSERT_TRUE(disk.mounted());
    writeFile(dir / "disk/file.bin", "old copy");
    // The source lies outside the small disk, so the space runs out while the target is written.
    writeFile(dir / "from.bin", pattern(1024 * 1024));
    EXPECT_EQ(copyFileReplacing(dir / "from.bin", dir / "disk/file.bin"), ENOSPC);
    EXPECT_EQ(readFile(dir / "disk/file.bin"), "old copy");
    EXPECT_EQ(entriesOf(dir / "disk"), std::vector<std::string>{"file.bin"});
}

// --- directories ---------------------------------------------------------------------

TEST(MakeDirectories, CreatesEveryMissingLevel) {
    TempDir dir;
    makeDirs(dir / "a");
    EXPECT_EQ(makeDirectories(dir / "a/b/c/d"), 0);
    EXPECT_TRUE(directoryExists(dir / "a/b/c/d"));
    EXPECT_EQ(makeDirectories(dir / "a/b/c/d"), 0) << "an existing folder is no failure";
    EXPECT_EQ(makeDirectories(dir / "x/y/"), 0) << "a trailing separator";
    EXPECT_TRUE(directoryExists(dir / "x/y"));
}

TEST(MakeDirectories, AFileInTheWayFails) {
    TempDir dir;
    writeFile(dir / "a/file", "x");
    // Any failure will do here; the exact errno value is left open.
    EXPECT_NE(makeDirectories(dir / "a/file/sub"), 0);
    // An existing file must not pass for a folder that is already there.
    EXPECT_NE(makeDirectories(dir / "a/file"), 0);
    EXPECT_TRUE(fileExists(dir / "a/file"));
}

TEST(MakeDirectory, OneLevelOnly) {
    TempDir dir;
    EXPECT_EQ(makeDirectory(dir / "one"), 0);
    // Unlike makeDirectories, this reports a folder that already exists, so a caller can tell
    // whether it made the folder.
    EXPECT_EQ(makeDirectory(dir / "one"), EEXIST);
    EXPECT_EQ(makeDirectory(dir / "two/three"), ENOENT);
}

TEST(Exists, FilesAndDirectories) {
    TempDir dir;
    writeFile(dir / "f", "x");
    makeDirs(dir / "d");
    ASSERT_EQ(::symlink((dir / "d").c_str(), (dir / "link").c_str()), 0);
    EXPECT_TRUE(fileExists(dir / "f"));
    EXPECT_FALSE(fileExists(dir / "d"));
    EXPECT_FALSE(fileExists(dir / "none"));
    EXPECT_TRUE(directoryExists(dir / "d"));
    // Links are followed here: one that leads to a folder counts as a folder.
    EXPECT_TRUE(directoryExists(dir / "link"));
    EXPECT_FALSE(directoryExists(dir / "f"));
    EXPECT_FALSE(directoryExists(dir / "none"));
}

// --- deleteFileRefusingReadOnly ------------------------------------------------------

struct DeleteCase {
    const char* what;
    mode_t mode;  // 0: the file is not made
    bool folder;
    int code;
    // Whether the path is absent afterwards, which is also true for "missing", where the call
    // fails.
    bool gone;
};

class DeleteFile : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteFile, RefusesReadOnlyFiles) {
    const DeleteCase& c = GetParam();
    TempDir dir;
    const std::string path = dir / "victim";
    // Folders keep the mode makeDirs gave them; c.mode is applied to files alone.
    if (c.folder) makeDirs(path);
    if (!c.folder && c.mode != 0) {
        writeFile(path, "data");
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    }
    EXPECT_EQ(deleteFileRefusingReadOnly(path), c.code);
    EXPECT_EQ(!exists(path), c.gone);
}

// Unlinking depends on the folder's permissions and not on the file's, so the refusal has to come
// from a check of the owner's write bit. That is why 0464, writable by the group, is still
// refused.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteFile,
                         ::testing::Values(DeleteCase{"writable", 0644, false, 0, true},
                                           DeleteCase{"owner_writable_only", 0200, false, 0, true},
                                           DeleteCase{"read_only", 0444, false, EACCES, false},
                                           DeleteCase{"group_writable_only", 0464, false, EACCES,
                                                      false},
                                           DeleteCase{"missing", 0, false, ENOENT, true},
                                           DeleteCase{"folder", 0755, true, EISDIR, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// --- setAttributes -------------------------------------------------------------------

struct AttrCase {
    const char* what;
    mode_t before;
    uint32_t attr;
    mode_t after;
};

class SetAttributes : public ::testing::TestWithParam<AttrCase> {};

TEST_P(SetAttributes, ReadOnlyBitIsTheOwnerWriteBit) {
    const AttrCase& c = GetParam();
    TempDir dir;
    writeFile(dir / "f", "x");
    ASSERT_EQ(::chmod((dir / "f").c_str(), c.before), 0);
    EXPECT_EQ(setAttributes(dir / "f", c.attr), 0);
    EXPECT_EQ(statOf(dir / "f").st_mode & 07777, c.after);
}

// Bit 1 of attr decides and the other bits change nothing: 7 contains it and turns 0755 into 0555,
// while 32 does not and so makes 0444 writable as 0644. Just the owner's write bit moves, so 0664
// becomes 0464 and the group can still write.
INSTANTIATE_TEST_SUITE_P(Cases, SetAttributes,
                         ::testing::Values(AttrCase{"set_read_only", 0664, 1, 0464},
                                           AttrCase{"clear_read_only", 0444, 0, 0644},
                                           AttrCase{"archive_only_on_read_only", 0444, 32, 0644},
                                           AttrCase{"archive_on_writable", 0640, 32, 0640},
                                           AttrCase{"hidden_system_read_only", 0755, 7, 0555},
                                           AttrCase{"already_read_only", 0400, 1, 0400}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(SetAttributes, MissingFile) {
    TempDir dir;
    EXPECT_EQ(setAttributes(dir / "none", 0), ENOENT);
}

}  // namespace
}  // namespace dorvan::platform
