// A batch run stopped by a signal, as Ctrl+C, a service manager or a closed terminal stops
// it: the signal comes once the run has begun to copy a tree too large to be done by then.
// The first signal ends the run between two files; a second one ends it at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

namespace fs = std::filesystem;
using testkit::readFile;
using Lines = std::vector<std::string>;

constexpr int kFiles = 3000;

class StopSignal : public testkit::ProgramCopy {
  protected:
    void SetUp() override {
        ProgramCopy::SetUp();
        if (IsSkipped()) return;
        for (int i = 0; i < kFiles; ++i)
            testkit::writeFile(data("src/d" + std::to_string(i % 30) + "/f" + std::to_string(i)),
                               std::string(4096, static_cast<char>('a' + i % 26)));
        setFile();
    }

    // Runs "B set.dvk" and sends the signals, one after the other, once the log names the
    // first copied file. Gives the exit status.
    int runAndSignal(const std::string& signals) const {
        std::string kills;
        for (const char s : signals)
            kills += std::string("kill -") + (s == 'I' ? "INT" : "TERM") + " $pid; ";
        const std::string command =
            "cd '" + bin() + "' && { " + environment() + "./dorvan B set.dvk </dev/null >'" +
            dir / "out/stdout.txt" + "' 2>'" + dir / "out/stderr.txt" +
            "' & pid=$!; "
            "until grep -q ' copy file ' dorvan.log 2>/dev/null || ! kill -0 $pid 2>/dev/null; "
            "do sleep 0.01; done; " +
            kills + "wait $pid; }";
        return testkit::shell(command);
    }

    // The files below dst/ by their names there, and those of them under a temporary name.
    Lines copied() const {
        Lines out;
        for (const std::string& name : testkit::listTree(data("dst/")))
            if (name.find(".dorvan-") == std::string::npos) out.push_back(name);
        return out;
    }
    size_t temporaries() const { return testkit::listTree(data("dst/")).size() - copied().size(); }
};

// The signals sent (each "I" a SIGINT), by the shell one right after the other, that end a
// run as one stop between two files.
class FirstStop : public StopSignal, public ::testing::WithParamInterface<const char*> {};

// "II": the same signal twice from the same sender at once, as timeout(1) sends it to the
// program and then to its process group, is one request.
INSTANTIATE_TEST_SUITE_P(OneRequest, FirstStop, ::testing::Values("I", "II"));

TEST_P(FirstStop, StopsBetweenFilesWithTheCopiesListedAndLogged) {
    const int status = runAndSignal(GetParam());

    EXPECT_EQ(status, 128 + 2) << readFile(dir / "out/stderr.txt");
    EXPECT_EQ(readFile(dir / "out/stderr.txt"),
              "dorvan: stopped by SIGINT before the end of the run: what was done is listed in "
              "the set file\n");
    const Lines files = copied();
    EXPECT_LT(files.size(), static_cast<size_t>(kFiles));
    EXPECT_EQ(temporaries(), 0u);
    for (const std::string& name : files)
        EXPECT_EQ(readFile(data("dst/" + name)), readFile(data("src/" + name))) << name;
    // The saved set lists exactly the copies, so the next run copies only the rest.
    Lines listed;
    for (std::string name : testkit::listedFileNames(readFile(bin("set.dvk")))) {
        std::replace(name.begin(), name.end(), '\\', '/');
        listed.push_back(name);
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, files);
    const Lines log = testkit::readLogMessages(bin("dorvan.log"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "end Dorvane (DORVAN) Ver. 2.0");
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Total: Copied " + std::to_string(files.size()) + " bytes " +
                            std::to_string(files.size() * 4096) + "   Errors 0"),
              log.end());
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("copy file ", 0) == 0; }),
              static_cast<long>(files.size()));

    const testkit::ProgramRun next = run("B set.dvk");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(copied().size(), static_cast<size_t>(kFiles));
}

TEST_F(StopSignal, ASecondEndsAtOnceLeavingNoPartialFile) {
    const int status = runAndSignal("IT");

    // Both were pending at once: either may be the second.
    EXPECT_TRUE(status == 128 + 2 || status == 128 + 15) << readFile(dir / "out/stderr.txt");
    EXPECT_NE(readFile(dir / "out/stderr.txt").find("dorvan: stopped at once by a second signal"),
              std::string::npos);
    // Under its own name a file is whole; anything half written has a temporary name.
    for (const std::string& name : copied())
        EXPECT_EQ(readFile(data("dst/" + name)), readFile(data("src/" + name))) << name;
    EXPECT_EQ(readFile(bin("set.dvk")).find(" | "), std::string::npos);
}

}  // namespace
}  // namespace dorvan
