/*
 * Tests that a FileLock has one holder at a time, both between processes and between two objects
 * of one process, and that it stays with the file it was taken on, not with the path. A forked
 * child that tries the lock and answers by its exit status shows whether the lock is free.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/file_replacement.h"
#include "testkit/replace_file.h"
#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::replaceFile;

using testkit::TempDir;
using testkit::writeFile;

// Whether another process can take the lock of path now: 0 yes, 1 no.
int lockableByAnotherProcess(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The child leaves with _exit, so it neither returns into the test run nor flushes output
        // buffers copied from the parent.
        FileLock lock;
        ::_exit(lock.tryLock(path) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileLock, OneHolderAtATimeAcrossProcesses) {
    TempDir dir;
    const std::string path = dir / "set.dvk";
    writeFile(path, "[List0]\r\n");
    FileLock first;
    ASSERT_EQ(first.tryLock(path), 0);
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(first.isFileOf(path));
    EXPECT_EQ(lockableByAnotherProcess(path), 1);
    FileLock second;
    // Refused within the same process too, so the lock belongs to the object holding it and not to
    // the process.
    EXPECT_EQ(second.tryLock(path), EWOULDBLOCK);
    EXPECT_FALSE(second.held());
    first.release();
    EXPECT_EQ(lockableByAnotherProcess(path), 0);
    EXPECT_EQ(second.tryLock(path), 0);
}

TEST(FileLock, AReadOnlyFileCanBeLocked) {
    TempDir dir;
    const std::string path = dir / "set.dvk";
    writeFile(path, "x");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    FileLock lock;
    EXPECT_EQ(lock.tryLock(path), 0);
}

TEST(FileLock, AMissingFileCannotBeLocked) {
    TempDir dir;
    FileLock lock;
    EXPECT_EQ(lock.tryLock(dir / "missing.dvk"), ENOENT);
    EXPECT_FALSE(lock.held());
}

TEST(FileLock, AFileReplacedByASaveIsNoLongerTheOneLocked) {
    TempDir dir;
    const std::string path = dir / "set.dvk";
    writeFile(path, "old");
    FileLock lock;
    ASSERT_EQ(lock.tryLock(path), 0);
    ASSERT_EQ(replaceFile(path, "new"), 0);
    // The path now leads to another file, while the lock is still held on the old one.
    EXPECT_FALSE(lock.isFileOf(path));
    // The new file is free: the lock went with the old one.
    EXPECT_EQ(lockableByAnotherProcess(path), 0);
    FileLock moved = std::move(lock);
    EXPECT_TRUE(moved.held());
    EXPECT_FALSE(lock.held());  // a moved-from lock holds nothing
}

}  // namespace
}  // namespace dorvan::platform
