#include "platform/file_digest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

// Equal bytes give equal digests whatever the file's name or time; other bytes another one;
// what is no regular file below the root gives its errno.
TEST(FileDigest, FollowsTheBytesAlone) {
    testkit::TempDir dir;
    testkit::makeTree(dir.path(), {{"a.txt", "same bytes", 1000000000},
                                   {"sub/b.txt", "same bytes", 1600000000},
                                   {"c.txt", "other bytes"},
                                   {"big.bin", std::string(3 * 256 * 1024 + 7, 'x')}});
    ASSERT_EQ(::symlink("a.txt", (dir / "link").c_str()), 0);
    ConfinedDir root;
    ASSERT_EQ(ConfinedDir::openRoot(dir.path(), root), 0);
    uint64_t a = 0, b = 0, c = 0, big = 0, none = 0;
    EXPECT_EQ(fileDigest(root, "a.txt", a), 0);
    EXPECT_EQ(fileDigest(root, "sub/b.txt", b), 0);
    EXPECT_EQ(fileDigest(root, "c.txt", c), 0);
    EXPECT_EQ(fileDigest(root, "big.bin", big), 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(big, a);
    EXPECT_EQ(fileDigest(root, "missing", none), ENOENT);
    EXPECT_EQ(fileDigest(root, "link", none), ELOOP);
    EXPECT_EQ(fileDigest(root, "sub", none), EISDIR);
}

}  // namespace
}  // namespace dorvan::platform
