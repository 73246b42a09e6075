/*
 * Checks compareFiles and the read-back step of a verified copy. Both work on names inside a
 * ConfinedDir, which is opened with openRoot before use. For the read-back, a function installed
 * through setReadBackFault alters the bytes as they are read, so a good copy looks damaged. That
 * function stays installed until it is replaced, so the fixture removes it after the test.
 */
#include "platform/file_compare.h"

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

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

// code is the return value and same the out parameter, and they answer different questions:
// differing contents give code 0 with same false, while a missing file gives ENOENT with same
// false.
struct CompareCase {
    const char* what;
    std::string a;
    std::string b;  // "(none)": b is missing
    int code;
    bool same;
};

class CompareFiles : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareFiles, ByEveryByte) {
    const CompareCase& c = GetParam();
    TempDir dir;
    writeFile(dir / "a/f", c.a);
    // Made even when b has no file, so that openRoot succeeds and ENOENT can only come from the
    // file.
    testkit::makeDirs(dir / "b");
    if (c.b != "(none)") writeFile(dir / "b/f", c.b);
    ConfinedDir a, b;
    ASSERT_EQ(ConfinedDir::openRoot(dir / "a", a), 0);
    ASSERT_EQ(ConfinedDir::openRoot(dir / "b", b), 0);
    // Starts as the opposite of the expected answer, so the check passes only if compareFiles sets
    // it, on failure too.
    bool same = !c.same;
    EXPECT_EQ(compareFiles(a, "f", b, "f", same), c.code);
    EXPECT_EQ(same, c.same);
}

// 3 * 256 * 1024 + 17 is 786449 bytes, so the length is no multiple of 256 KiB and the end of the
// file is a partial piece.
const std::string kBig(3 * 256 * 1024 + 17, 'x');  // across several read blocks

// "large_last_byte" keeps the size of kBig and changes the final byte alone, so neither comparing
// sizes nor stopping after the first block would find the difference.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareFiles,
    ::testing::Values(CompareCase{"equal", "contents", "contents", 0, true},
                      CompareCase{"both_empty", "", "", 0, true},
                      CompareCase{"one_byte_changed", "contents", "contentS", 0, false},
                      CompareCase{"other_size", "contents", "content", 0, false},
                      CompareCase{"large_equal", kBig, kBig, 0, true},
                      CompareCase{"large_last_byte", kBig, kBig.substr(0, kBig.size() - 1) + "y", 0,
                                  false},
                      CompareCase{"missing", "contents", "(none)", ENOENT, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(CompareFiles, RefusesLinksFifosAndFolders) {
    TempDir dir;
    writeFile(dir / "r/f", "x");
    ASSERT_EQ(::symlink("f", (dir / "r/link").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "r/fifo").c_str(), 0644), 0);  // no writer: reading could block
    testkit::makeDirs(dir / "r/folder");
    ConfinedDir r;
    ASSERT_EQ(ConfinedDir::openRoot(dir / "r", r), 0);
    bool same = true;
    // In these three calls the other side is the plain file "f", so the code comes from the odd
    // entry. The fifo stands on the left once, so that both arguments are covered.
    EXPECT_EQ(compareFiles(r, "f", r, "link", same), ELOOP);
    EXPECT_EQ(compareFiles(r, "fifo", r, "f", same), EINVAL);
    EXPECT_EQ(compareFiles(r, "f", r, "folder", same), EISDIR);
    EXPECT_FALSE(same);
}

// The read-back of a verified copy, with a fault injected where the copy's bytes are read.
void flipFirstByte(char* data, size_t size) {
    // Flipping the lowest bit is sure to change the byte: the 'n' of "new contents" becomes 'o'.
    // An empty block has nothing to change.
    if (size > 0) data[0] = static_cast<char>(data[0] ^ 1);
}

class ReadBack : public ::testing::Test {
  protected:
    // Runs even when an assertion ends the test early, so the fault does not reach later tests.
    void TearDown() override { setReadBackFault(nullptr); }
};

TEST_F(ReadBack, AVerifiedCopyThatReadsBackDifferentIsRefusedAndLeavesTheOldCopy) {
    TempDir dir;
    writeFile(dir / "src/f.txt", "new contents");
    writeFile(dir / "dst/f.txt", "old contents");
    ConfinedDir src, dst;
    ASSERT_EQ(ConfinedDir::openRoot(dir / "src", src), 0);
    ASSERT_EQ(ConfinedDir::openRoot(dir / "dst", dst), 0);
    const CopyOptions verify{.verify = true, .keep = {}};
    CopyResult result;

    setReadBackFault(flipFirstByte);
    // Old and new contents are both 12 bytes long, so the size alone would not give the damage
    // away.
    EXPECT_EQ(copyFileReplacing(src, "f.txt", dst, "f.txt", verify, result), EIO);
    EXPECT_EQ(result.bytes, 0);
    EXPECT_EQ(readFile(dir / "dst/f.txt"), "old contents");
    // The exact list also shows that the refused copy left no temporary file behind.
    EXPECT_EQ(testkit::listTree(dir / "dst"), std::vector<std::string>{"f.txt"});
    // Without verifying, the fault is never met.
    EXPECT_EQ(copyFileReplacing(src, "f.txt", dst, "g.txt", CopyOptions{}, result), 0);

    setReadBackFault(nullptr);
    EXPECT_EQ(copyFileReplacing(src, "f.txt", dst, "f.txt", verify, result), 0);
    EXPECT_EQ(result.bytes, 12);
    EXPECT_EQ(readFile(dir / "dst/f.txt"), "new contents");
}

}  // namespace
}  // namespace dorvan::platform
