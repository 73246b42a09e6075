/*
 * Checks that syncFileSystemsOf returns 0 for an empty list, and for a mixed one holding folders,
 * a missing name and a plain file, so such entries do not count as errors.
 */
#include "platform/file_system_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

TEST(SyncFileSystems, FlushesFoldersAndPassesOverThoseThatAreGone) {
    testkit::TempDir dir;
    testkit::makeDirs(dir / "a");
    testkit::makeDirs(dir / "b");
    testkit::writeFile(dir / "a/file", "data");
    testkit::writeFile(dir / "plain", "not a folder");
    EXPECT_EQ(syncFileSystemsOf({}), 0);
    EXPECT_EQ(syncFileSystemsOf({dir / "a", dir / "b/", dir / "gone", dir / "plain"}), 0);
}

}  // namespace
}  // namespace dorvan::platform
