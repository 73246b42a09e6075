// End-to-end runs of the built program with kept versions and verified copies turned on in
// its settings file.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace dorvan::testkit {
namespace {

using Lines = std::vector<std::string>;

constexpr std::time_t kOld = 1500000000;
constexpr std::time_t kNew = 1600000000;

class KeptVersions : public ProgramCopy {};

TEST_F(KeptVersions, ABatchBackupKeepsTheOverwrittenFileAndSaysSo) {
    writeFile(bin("dorvan.ini"), "[COMMON]\r\nVersions=1\r\nVerify=1\r\nVersionsFolder=old\r\n");
    makeTree(data("src/"), {{"a.txt", "new", kNew}});
    makeTree(data("dst/"), {{"a.txt", "old", kOld}});
    setFile();

    const ProgramRun r = run("-v B set.dvk");

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(data("dst/a.txt")), "new");
    const Lines kept = listTree(data("dst/old/"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].substr(kept[0].find('/')), "/a.txt");
    EXPECT_EQ(readFile(data("dst/old/") + kept[0]), "old");
    EXPECT_NE(r.err.find("Versions kept 1"), std::string::npos) << r.err;
    // The settings the Options dialog does not show are read, never written.
    EXPECT_EQ(readFile(bin("dorvan.ini")).find("VersionsKeep"), std::string::npos);
    // A second run leaves the versions folder out of everything.
    const ProgramRun again = run("S set.dvk");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(listTree(data("src/")), Lines{"a.txt"});
}

}  // namespace
}  // namespace dorvan::testkit
