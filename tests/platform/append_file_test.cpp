#include "platform/append_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::exists;
using testkit::makeDirs;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

TEST(AppendFile, AppendsToAnExistingFileWithoutEmptyingIt) {
    TempDir dir;
    writeFile(dir / "a.log", "old\n");
    AppendFile file;
    ASSERT_EQ(file.attach(dir / "a.log"), 0);
    ASSERT_EQ(file.append("new\n"), 0);
    EXPECT_EQ(readFile(dir / "a.log"), "old\nnew\n");
}

TEST(AppendFile, CreatesAMissingFileButNoFolder) {
    TempDir dir;
    AppendFile file;
    ASSERT_EQ(file.attach(dir / "a.log"), 0);
    EXPECT_TRUE(exists(dir / "a.log"));
    EXPECT_EQ(file.attach(dir / "none/a.log"), ENOENT);
    EXPECT_FALSE(exists(dir / "none"));
    EXPECT_EQ(file.append("lost\n"), EBADF);
    EXPECT_EQ(file.attach(""), ENOENT);
}

// Each step changes what the path names between two appends; the next attach follows it.
TEST(AppendFile, FollowsThePathWhenTheFileIsMovedDeletedOrReplaced) {
    TempDir dir;
    const std::string log = dir / "a.log";
    AppendFile file;
    ASSERT_EQ(file.attach(log), 0);
    ASSERT_EQ(file.append("1\n"), 0);
    ASSERT_EQ(std::rename(log.c_str(), (dir / "a.log.1").c_str()), 0);
    ASSERT_EQ(file.attach(log), 0);
    ASSERT_EQ(file.append("2\n"), 0);
    ASSERT_EQ(::unlink(log.c_str()), 0);
    ASSERT_EQ(file.attach(log), 0);
    ASSERT_EQ(file.append("3\n"), 0);
    writeFile(dir / "other", "other\n");
    ASSERT_EQ(std::rename((dir / "other").c_str(), log.c_str()), 0);
    ASSERT_EQ(file.attach(log), 0);
    ASSERT_EQ(file.append("4\n"), 0);
    EXPECT_EQ(readFile(dir / "a.log.1"), "1\n");
    EXPECT_EQ(readFile(log), "other\n4\n");
}

// A FIFO with no reader would block an ordinary open for ever; with a reader it would take
// the lines. Either way it is refused at once and nothing is written into it.
TEST(AppendFile, RefusesAFifoWithOrWithoutAReader) {
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    AppendFile file;
    EXPECT_EQ(file.attach(fifo), ENXIO);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(file.attach(fifo), ENXIO);
    EXPECT_EQ(file.append("line\n"), EBADF);
    char buffer[8];
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 0);  // no writer ever came
    ::close(reader);
}

TEST(AppendFile, RefusesAFolderAndADevice) {
    TempDir dir;
    makeDirs(dir / "folder");
    AppendFile file;
    EXPECT_EQ(file.attach(dir / "folder"), EISDIR);
    EXPECT_EQ(file.attach("/dev/null"), ENXIO);
}

// A log that turns into a FIFO while it is open is let go of at the next attach.
TEST(AppendFile, LetsGoOfAFileReplacedByAFifo) {
    TempDir dir;
    const std::string log = dir / "a.log";
    AppendFile file;
    ASSERT_EQ(file.attach(log), 0);
    ASSERT_EQ(::unlink(log.c_str()), 0);
    ASSERT_EQ(::mkfifo(log.c_str(), 0666), 0);
    EXPECT_EQ(file.attach(log), ENXIO);
    EXPECT_EQ(file.append("line\n"), EBADF);
}

}  // namespace
}  // namespace dorvan::platform
