// End-to-end runs of "dorvan V": a destination compared with its source by content, what it
// prints, its exit status, and that it changes nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace dorvan::testkit {
namespace {

using Lines = std::vector<std::string>;

constexpr std::time_t kOld = 1500000000;

// The file's last-write time and size, to the nanosecond.
std::string stamp(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// Changes one byte in place and puts the last-write time back: a change behind the
// program's back that time and size cannot show.
void corruptOneByte(const std::string& path) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    std::string text = readFile(path);
    ASSERT_FALSE(text.empty());
    text[text.size() / 2] = static_cast<char>(text[text.size() / 2] ^ 0x20);
    writeFile(path, text);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class Verify : public ProgramCopy {
  protected:
    Lines logWith(const std::string& prefix) const {
        Lines out;
        for (const std::string& line : readLogMessages(bin("dorvan.log")))
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(Verify, FindsACopyChangedBehindTheProgramsBackAndChangesNothing) {
    makeTree(data("src/"), {{"a.txt", "first file", kOld},
                            {"sub/b.txt", "second file", kOld},
                            {"sub/c.txt", "third file", kOld}});
    const std::string set = setFile();
    ASSERT_EQ(run("B set.dvk").status, 0);

    const ProgramRun clean = run("V set.dvk");
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out, "");
    EXPECT_EQ(logWith("Verify: "),
              (Lines{"Verify: compared 3 files   differ 0   missing 0   unreadable 0"}));

    corruptOneByte(data("dst/sub/b.txt"));
    std::remove(data("dst/sub/c.txt").c_str());
    const std::string setBefore = readFile(set);
    const std::string stampBefore = stamp(data("dst/sub/b.txt"));

    const ProgramRun r = run("v set.dvk");

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "differs\t" + data("dst/sub/b.txt") + "\nmissing\t" + data("dst/sub/c.txt") + "\n");
    EXPECT_EQ(logWith("verify: "),
              (Lines{"verify: " + data("dst/sub/b.txt") + " differs from " + data("src/sub/b.txt"),
                     "verify: " + data("dst/sub/c.txt") + " is missing, the copy of " +
                         data("src/sub/c.txt")}));
    EXPECT_NE(r.err.find(data("dst/sub/b.txt")), std::string::npos) << r.err;
    // Nothing changed: the set file, the corrupted copy, the missing one.
    EXPECT_EQ(readFile(set), setBefore);
    EXPECT_EQ(stamp(data("dst/sub/b.txt")), stampBefore);
    EXPECT_FALSE(exists(data("dst/sub/c.txt")));
    // A Backup trusts time and size, and so does not see it: that is what V is for.
    ASSERT_EQ(run("B set.dvk").status, 0);
    EXPECT_NE(readFile(data("dst/sub/b.txt")), "second file");
}

TEST_F(Verify, ExcludedFilesAreNotCompared) {
    makeTree(data("src/"), {{"a.txt", "kept", kOld}, {"cache/x.bin", "left out", kOld}});
    const std::string set = bin("set.dvk");
    writeFile(set, "[List0]\r\n*source=" + data("src/") + "\r\n*destination=" + data("dst/") +
                       "\r\n*adestination=\r\n*exclude=cache/\r\n");
    ASSERT_EQ(run("B set.dvk").status, 0);
    EXPECT_EQ(listTree(data("dst/")), Lines{"a.txt"});

    const ProgramRun r = run("V set.dvk");

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The saved set keeps the rules where they were.
    EXPECT_NE(readFile(set).find("*adestination=\r\n*exclude=cache/\r\na.txt | "),
              std::string::npos)
        << readFile(set);
}

}  // namespace
}  // namespace dorvan::testkit
