/*
 * Tests FileReplacement, directly and through the replaceFile helper: new text goes to a temporary
 * file beside the target and takes its place on commit. An error met at construction stays with
 * the object, so write after it does nothing harmful and commit returns it. Many tests end by
 * listing the folder, because whatever the outcome the temporary file must be gone. Others cover
 * links, modes, owners, a full disk, and temporary files left by a killed run or still held by
 * another writer.
 */
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testkit/case_name.h"
#include "testkit/replace_file.h"
#include "testkit/run_unprivileged.h"
#include "testkit/small_disk.h"
#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::replaceFile;

using testkit::listTree;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

// Follows links, unlike isLink below, which looks at the link itself.
struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

bool isLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The temporary name a killed run would have left for the file "set.dvk".
constexpr const char* kStaleTemp = ".set.dvk.dorvan-save-Ab3xYz";

TEST(FileReplacement, ReplacesTheContentsKeepingModeAndOwner) {
    TempDir dir;
    const std::string path = dir / "set.dvk";
    writeFile(path, "old contents, longer than the new ones");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // Root replacing a user's file hands the new one back to that user.
    const uid_t owner = ::geteuid() == 0 ? testkit::kNobody : ::geteuid();
    // An ordinary user cannot give files away, so without root the test uses its own ids and the
    // chown changes nothing.
    const gid_t group = ::geteuid() == 0 ? testkit::kNobody : ::getegid();
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);

    ASSERT_EQ(replaceFile(path, "new"), 0);

    EXPECT_EQ(readFile(path), "new");
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(listTree(dir.path()), std::vector<std::string>{"set.dvk"});
}

TEST(FileReplacement, ANewFileGetsTheUmasksMode) {
    TempDir dir;
    const mode_t mask = ::umask(027);
    // New files start from 0666, and a umask of 027 leaves 0640. The umask belongs to the whole
    // process, so it is put back before the first assertion can end the test.
    const int rc = replaceFile(dir / "new.ini", "x");
    ::umask(mask);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(statOf(dir / "new.ini").st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(dir / "new.ini"), "x");
}

struct LinkCase {
    const char* what;
    // The write goes to the first link. Relative targets are resolved from the folder holding the
    // link, not from the working directory.
    std::vector<std::pair<std::string, std::string>> links;  // link name, what it points to
    const char* written;                                     // the file that gets the text
};

class WritesThroughLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WritesThroughLinks, TheLinksStayAndTheirTargetIsReplaced) {
    const LinkCase& c = GetParam();
    TempDir dir;
    testkit::makeDirs(dir / "real");
    writeFile(dir / "real/set.dvk", "old");
    // In the chain a.dvk is made before b.dvk exists, which symlink allows.
    for (const auto& [name, to] : c.links)
        ASSERT_EQ(::symlink(to.c_str(), (dir / name).c_str()), 0) << name;
    ASSERT_EQ(replaceFile(dir / c.links.front().first, "new"), 0);
    for (const auto& link : c.links) EXPECT_TRUE(isLink(dir / link.first)) << link.first;
    EXPECT_EQ(readFile(dir / c.written), "new");
    // Searches the whole tree, since a temporary file could be left beside the link as well as
    // beside its target.
    for (const std::string& name : listTree(dir.path()))
        EXPECT_EQ(name.find("dorvan-save"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WritesThroughLinks,
    ::testing::Values(LinkCase{"relative", {{"link.dvk", "real/set.dvk"}}, "real/set.dvk"},
                      LinkCase{
                          "chain", {{"a.dvk", "b.dvk"}, {"b.dvk", "real/set.dvk"}}, "real/set.dvk"},
                      LinkCase{"dangling link creates its target",
                               {{"link.dvk", "real/missing.dvk"}},
                               "real/missing.dvk"}),
    testkit::caseName<LinkCase>);

TEST(FileReplacement, AnAbsoluteLinkIsWrittenThrough) {
    TempDir dir;
    writeFile(dir / "set.dvk", "old");
    ASSERT_EQ(::symlink((dir / "set.dvk").c_str(), (dir / "link.dvk").c_str()), 0);
    ASSERT_EQ(replaceFile(dir / "link.dvk", "new"), 0);
    EXPECT_TRUE(isLink(dir / "link.dvk"));
    EXPECT_EQ(readFile(dir / "set.dvk"), "new");
}

struct ReadOnlyCase {
    const char* what;
    mode_t fileMode;    // 0: no file there yet
    mode_t folderMode;  // of the folder holding it
};

class ReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

// Root passes over modes, but a file or folder made read-only stays as it is for root too.
TEST_P(ReadOnly, IsRefusedEvenForRoot) {
    const ReadOnlyCase& c = GetParam();
    TempDir dir;
    testkit::makeDirs(dir / "sets");
    const std::string path = dir / "sets/set.dvk";
    if (c.fileMode != 0) {
        writeFile(path, "keep me");
        ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    }
    // The folder's mode is set last: in a folder of 0555 an ordinary user could not make the file
    // any more.
    ASSERT_EQ(::chmod((dir / "sets").c_str(), c.folderMode), 0);
    FileReplacement file(path);
    // The refusal is known from construction, before any text is written.
    EXPECT_EQ(file.error(), EACCES);
    // Writing after a failed start must do no harm, and commit must still return the first error.
    file.write("lost");
    EXPECT_EQ(file.commit(), EACCES);
    ::chmod((dir / "sets").c_str(), 0755);
    // The new-file case expects an empty list, so the refused attempt may not leave even an empty
    // file.
    EXPECT_EQ(listTree(dir.path()), c.fileMode != 0 ? std::vector<std::string>{"sets/set.dvk"}
                                                    : std::vector<std::string>{});
    if (c.fileMode != 0) {
        EXPECT_EQ(readFile(path), "keep me");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnly,
                         ::testing::Values(ReadOnlyCase{"a read-only file", 0444, 0755},
                                           ReadOnlyCase{"a file in a read-only folder", 0644, 0555},
                                           ReadOnlyCase{"a new file in a read-only folder", 0,
                                                        0555}),
                         testkit::caseName<ReadOnlyCase>);

TEST(FileReplacement, AFileOrFolderThisUserCannotWriteIsLeftAsItIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    TempDir dir;
    testkit::openUp(dir.path());
    testkit::makeDirs(dir / "locked");
    writeFile(dir / "others.dvk", "theirs");
    writeFile(dir / "locked/set.dvk", "in a locked folder");
    // The file is writable by everyone, so the refusal has to come from its folder.
    testkit::openUp(dir / "locked/set.dvk", 0666);
    testkit::openUp(dir / "locked", 0555);
    // Each check has its own bit, so a failing result tells which went wrong: 1 for the other
    // user's file, 2 for the one in the locked folder, 3 for both.
    const int result = testkit::runUnprivileged([&] {
        return (replaceFile(dir / "others.dvk", "mine") == EACCES ? 0 : 1) |
               (replaceFile(dir / "locked/set.dvk", "mine") == EACCES ? 0 : 2);
    });
    testkit::openUp(dir / "locked", 0755);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(dir / "others.dvk"), "theirs");
    EXPECT_EQ(readFile(dir / "locked/set.dvk"), "in a locked folder");
    EXPECT_EQ(listTree(dir.path()), (std::vector<std::string>{"locked/set.dvk", "others.dvk"}));
}

struct FailCase {
    const char* what;
    const char* path;
    int error;
};

class FailsCleanly : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailsCleanly, LeavingNothingBehind) {
    TempDir dir;
    testkit::makeDirs(dir / "folder.dvk/inside");
    EXPECT_EQ(replaceFile(dir / GetParam().path, "x"), GetParam().error);
    // Just folders were made, and the list is empty, so a stray temporary file would show.
    EXPECT_EQ(listTree(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(replaceFile("", "x"), ENOENT);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailsCleanly,
                         ::testing::Values(FailCase{"a folder in the way", "folder.dvk", EISDIR},
                                           FailCase{"a missing folder", "no/such/set.dvk", ENOENT}),
                         testkit::caseName<FailCase>);

TEST(FileReplacement, AFullDiskKeepsTheOldFile) {
    if (!testkit::canMount()) GTEST_SKIP() << "cannot mount a tmpfs here";
    TempDir dir;
    testkit::SmallDisk disk(dir / "disk", "64k");
    ASSERT_TRUE(disk.mounted());
    const std::string path = dir / "disk/set.dvk";
    writeFile(path, "the previous set");
    // 1 MiB against a disk of 64 KiB, so the space must run out before the commit can succeed.
    EXPECT_EQ(replaceFile(path, std::string(1 << 20, 'x')), ENOSPC);
    EXPECT_EQ(readFile(path), "the previous set");
    EXPECT_EQ(listTree(dir / "disk"), std::vector<std::string>{"set.dvk"});
}

TEST(FileReplacement, NotCommittedLeavesTheFileAsItWas) {
    TempDir dir;
    writeFile(dir / "set.dvk", "old");
    {
        // The inner scope ends without a commit, and the destructor must remove the temporary
        // file.
        FileReplacement file(dir / "set.dvk");
        ASSERT_EQ(file.error(), 0);
        file.write("never put in place");
        EXPECT_EQ(listTree(dir.path()).size(), 2u);  // the file and its temporary file
    }
    FileReplacement discarded(dir / "set.dvk");
    discarded.write("dropped");
    discarded.discard();
    // After discard there is nothing to put in place, and commit says so with EBADF instead of
    // reporting success.
    EXPECT_EQ(discarded.commit(), EBADF);
    EXPECT_EQ(readFile(dir / "set.dvk"), "old");
    EXPECT_EQ(listTree(dir.path()), std::vector<std::string>{"set.dvk"});
}

TEST(FileReplacement, ACommittedReplacementHasNothingMoreToCommit) {
    TempDir dir;
    FileReplacement file(dir / "set.dvk");
    file.write("one");
    ASSERT_EQ(file.commit(), 0);
    // The text written after the commit must go nowhere: the file keeps "one".
    file.write("two");
    EXPECT_EQ(file.commit(), EBADF);
    EXPECT_EQ(readFile(dir / "set.dvk"), "one");
}

TEST(FileReplacement, AKilledRunsTemporaryFileGoesAtTheNextWrite) {
    TempDir dir;
    writeFile(dir / "set.dvk", "old");
    // No process holds this file, which is what sets it apart from one still being written.
    writeFile(dir / kStaleTemp, "half a set");
    // Names of other files, and of other files' temporary files, are not touched.
    writeFile(dir / ".set.dvk.dorvan-save-toolong", "not of this rule");
    // A name of the rule ends in six characters, as Ab3xYz does; "toolong" above has seven. This
    // one has the right ending but belongs to other.dvk.
    writeFile(dir / ".other.dvk.dorvan-save-Ab3xYz", "of another file");
    ASSERT_EQ(replaceFile(dir / "set.dvk", "new"), 0);
    EXPECT_EQ(listTree(dir.path()),
              (std::vector<std::string>{".other.dvk.dorvan-save-Ab3xYz",
                                        ".set.dvk.dorvan-save-toolong", "set.dvk"}));
}

TEST(FileReplacement, ATemporaryFileBeingWrittenIsNotTakenForAStaleOne) {
    TempDir dir;
    writeFile(dir / "set.dvk", "old");
    FileReplacement first(dir / "set.dvk");
    ASSERT_EQ(first.error(), 0);
    first.write("first");
    // Another writer starts meanwhile: the first one's file is held, so it stays.
    FileReplacement second(dir / "set.dvk");
    ASSERT_EQ(second.error(), 0);
    second.write("second");
    // Both commits succeed, and the later one decides the contents whichever writer started first.
    EXPECT_EQ(first.commit(), 0);
    EXPECT_EQ(readFile(dir / "set.dvk"), "first");
    EXPECT_EQ(second.commit(), 0);
    EXPECT_EQ(readFile(dir / "set.dvk"), "second");
    EXPECT_EQ(listTree(dir.path()), std::vector<std::string>{"set.dvk"});
}

TEST(FileReplacement, ALongNameGetsAShortenedTemporaryName) {
    TempDir dir;
    // A leading dot, the 250 letters, ".dorvan-save-" and six more characters would make 270
    // bytes, over the usual limit of 255, so the name has to be shortened.
    const std::string name(250, 'n');
    ASSERT_EQ(replaceFile(dir / name, "x"), 0);
    // The second write meets an existing target, so replacing is covered as well as creating.
    ASSERT_EQ(replaceFile(dir / name, "y"), 0);
    EXPECT_EQ(readFile(dir / name), "y");
    EXPECT_EQ(listTree(dir.path()), std::vector<std::string>{name});
}

TEST(FileReplacement, LargeContentsAreWrittenWhole) {
    TempDir dir;
    std::string text;
    // The text comes to 2,488,890 bytes, which the loop below hands over in 2,489 writes, the last
    // of 890 bytes.
    for (int i = 0; i < 200000; ++i) text += "line " + std::to_string(i) + "\r\n";
    FileReplacement file(dir / "big.dvk");
    for (size_t at = 0; at < text.size(); at += 1000) file.write(text.substr(at, 1000));
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(readFile(dir / "big.dvk"), text);
}

}  // namespace
}  // namespace dorvan::platform
