// End-to-end runs of "S <file>" as a two-way tool is expected to behave: a change made on one
// side since the last run goes to the other whatever its time says, a change on both sides
// is a conflict that leaves both alone, is named on standard error and makes the status 1,
// and a change of time zone alone copies nothing. Every run has its own TZ.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

using testkit::exists;
using testkit::readFile;
using testkit::writeFile;
using Lines = std::vector<std::string>;

constexpr std::time_t kBase = 1768478400;    // 2026-01-15 12:00 UTC
constexpr std::time_t kSummer = 1782907200;  // 2026-07-01 12:00 UTC

class TwoWay : public testkit::ProgramCopy {
  public:
    std::string src(const std::string& name) const { return data("src/" + name); }
    std::string dst(const std::string& name) const { return data("dst/" + name); }

  protected:
    testkit::ProgramRun sync(const std::string& zone, const std::string& options = "") const {
        return run("S " + options + "set.dvk", "TZ=" + zone);
    }

    // The lines of the last run's log that begin with prefix, less their time stamps.
    Lines logged(const std::string& prefix) const {
        Lines out;
        for (const std::string& line : testkit::readLogMessages(bin("dorvan.log")))
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    // A first synchronisation in UTC: both sides agree on f.txt and keep.txt.
    void agreed() {
        testkit::makeTree(data("src/"), {{"f.txt", "base", kBase}, {"keep.txt", "k", kBase}});
        setFile();
        const testkit::ProgramRun first = sync("UTC");
        ASSERT_EQ(first.status, 0) << first.err;
        ASSERT_EQ(readFile(dst("f.txt")), "base");
        std::filesystem::remove(bin("dorvan.log"));
    }

    std::string contentOf(const std::string& path) const {
        return exists(path) ? readFile(path) : "(none)";
    }
};

struct Scenario {
    const char* name;
    // Changes the file of the scenario, given by its path on each side.
    std::function<void(const std::string& source, const std::string& dest)> change;
    std::string source;       // f.txt on the source afterwards; "(none)" when not there
    std::string destination;  // and on the destination
    bool conflict;
    // The mode bits of f.txt afterwards on each side; 0: not looked at.
    mode_t sourceMode = 0;
    mode_t destinationMode = 0;
};

void edit(const std::string& path, const char* text, std::time_t when) {
    writeFile(path, text, when);
}

void setMode(const std::string& path, mode_t mode) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// After a first run in which both sides agreed on f.txt ("base").
std::vector<Scenario> scenarios() {
    using P = const std::string&;
    return {
        {"an edit on the destination only comes back to the source",
         [](P, P dst) { edit(dst, "dest edit", kBase + 600); }, "dest edit", "dest edit", false},
        {"edits on both sides, the source's later, are a conflict",
         [](P src, P dst) {
             edit(dst, "dest edit", kBase + 600);
             edit(src, "source edit", kBase + 1200);
         },
         "source edit", "dest edit", true},
        {"edits on both sides, the destination's later, are a conflict",
         [](P src, P dst) {
             edit(src, "source edit", kBase + 600);
             edit(dst, "dest edit", kBase + 1200);
         },
         "source edit", "dest edit", true},
        {"a source edit with an older time (a restore) goes to the destination",
         [](P src, P) { edit(src, "restored", kBase - 86400); }, "restored", "restored", false},
        {"a destination edit with an older time goes to the source",
         [](P, P dst) { edit(dst, "restored", kBase - 86400); }, "restored", "restored", false},
        {"made read-only on the source, the change is carried",
         [](P src, P) { ::chmod(src.c_str(), 0444); }, "base", "base", false},
        {"deleted on the source and edited on the destination is a conflict",
         [](P src, P dst) {
             std::filesystem::remove(src);
             edit(dst, "dest edit", kBase + 600);
         },
         "(none)", "dest edit", true},
        {"edited on the source and deleted on the destination is a conflict",
         [](P src, P dst) {
             edit(src, "source edit", kBase + 600);
             std::filesystem::remove(dst);
         },
         "source edit", "(none)", true},
        {"a source edit goes across when the destination copy was only touched later",
         [](P src, P dst) {
             edit(src, "source edit", kBase + 600);
             edit(dst, "base", kBase + 1200);
         },
         "source edit", "source edit", false},
        {"a destination edit comes back when the source was only touched later",
         [](P src, P dst) {
             edit(dst, "dest edit", kBase + 600);
             edit(src, "base", kBase + 1200);
         },
         "dest edit", "dest edit", false},
        {"edits of the same size on both sides are still a conflict",
         [](P src, P dst) {
             edit(src, "bas1", kBase + 600);
             edit(dst, "bas2", kBase + 1200);
         },
         "bas1", "bas2", true},
        {"the same edit on both sides is no conflict",
         [](P src, P dst) {
             edit(src, "same", kBase + 600);
             edit(dst, "same", kBase + 600);
         },
         "same", "same", false},
        // Changes of the mode alone, which leave the read-only attribute as it was.
        {"a mode changed on the source only goes to the destination",
         [](P src, P) { setMode(src, 0600); }, "base", "base", false, 0600, 0600},
        {"a mode changed on the destination only comes back to the source",
         [](P, P dst) { setMode(dst, 0600); }, "base", "base", false, 0600, 0600},
        {"the same mode given on both sides is no conflict",
         [](P src, P dst) {
             setMode(src, 0640);
             setMode(dst, 0640);
         },
         "base", "base", false, 0640, 0640},
        {"modes changed on both sides differently are a conflict",
         [](P src, P dst) {
             setMode(src, 0640);
             setMode(dst, 0604);
         },
         "base", "base", true, 0640, 0604},
        {"a mode changed on the source and an edit on the destination are a conflict",
         [](P src, P dst) {
             setMode(src, 0600);
             edit(dst, "dest edit", kBase + 600);
         },
         "base", "dest edit", true, 0600, 0644},
        {"an edit on the source and a mode changed on the destination are a conflict",
         [](P src, P dst) {
             edit(src, "source edit", kBase + 600);
             setMode(dst, 0600);
         },
         "source edit", "base", true, 0644, 0600},
    };
}

void expectModes(const Scenario& s, const std::string& source, const std::string& dest) {
    if (s.sourceMode != 0) {
        EXPECT_EQ(modeOf(source), s.sourceMode);
    }
    if (s.destinationMode != 0) {
        EXPECT_EQ(modeOf(dest), s.destinationMode);
    }
}

TEST_F(TwoWay, EachChangeSinceTheLastRunEndsAsATwoWayToolEndsIt) {
    for (const char* options : {"", "--rescan "}) {
        for (const Scenario& s : scenarios()) {
            SCOPED_TRACE(std::string(s.name) + " " + options);
            std::filesystem::remove_all(data("src"));
            std::filesystem::remove_all(data("dst"));
            testkit::makeDirs(data("src"));
            testkit::makeDirs(data("dst"));
            agreed();
            s.change(src("f.txt"), dst("f.txt"));

            const testkit::ProgramRun r = sync("UTC", options);

            EXPECT_EQ(r.status, s.conflict ? 1 : 0) << r.err;
            EXPECT_EQ(contentOf(src("f.txt")), s.source);
            EXPECT_EQ(contentOf(dst("f.txt")), s.destination);
            expectModes(s, src("f.txt"), dst("f.txt"));
            const std::string named = "conflict: " + src("f.txt") + " and " + dst("f.txt") + ": ";
            EXPECT_EQ(r.err.find(named) != std::string::npos, s.conflict) << r.err;
            EXPECT_EQ(logged("conflict: ").size(), s.conflict ? 1u : 0u);
            // The run after it finds the same: a conflict stays one until the user settles it,
            // and what went across is not copied again.
            const testkit::ProgramRun again = sync("UTC", options);
            EXPECT_EQ(again.status, s.conflict ? 1 : 0) << again.err;
            EXPECT_EQ(contentOf(src("f.txt")), s.source);
            EXPECT_EQ(contentOf(dst("f.txt")), s.destination);
            expectModes(s, src("f.txt"), dst("f.txt"));
            if (!s.conflict) {
                EXPECT_EQ(logged("SyncTotal: ").back(), "SyncTotal: Copied 0  bytes 0   Errors 0");
            }
            struct stat a {
            }, b{};
            if (stat(src("f.txt").c_str(), &a) == 0 && stat(dst("f.txt").c_str(), &b) == 0 &&
                !s.conflict) {
                EXPECT_EQ(a.st_mode & 0777, b.st_mode & 0777);
            }
        }
    }
}

// unison, the two-way tool of reference, on the same scenarios from the same first run: it
// ends each as Synchronize does (a conflict: both sides as they were, and a status not 0).
TEST_F(TwoWay, UnisonEndsEachScenarioTheSameWay) {
    if (testkit::shell("command -v unison >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unison is not installed: the oracle is not run";
    const std::string a = data("unison-a"), b = data("unison-b");
    const auto unison = [&] {
        return testkit::shell("HOME='" + dir / "home" + "' unison -batch -silent '" + a + "' '" +
                              b + "' >/dev/null 2>&1");
    };
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        for (const std::string& folder : {a, b, dir / "home/.unison"})
            std::filesystem::remove_all(folder);
        testkit::makeTree(a + "/", {{"f.txt", "base", kBase}, {"keep.txt", "k", kBase}});
        testkit::makeDirs(b);
        ASSERT_EQ(unison(), 0);
        s.change(a + "/f.txt", b + "/f.txt");

        const int status = unison();

        EXPECT_EQ(status != 0, s.conflict) << status;
        EXPECT_EQ(contentOf(a + "/f.txt"), s.source);
        EXPECT_EQ(contentOf(b + "/f.txt"), s.destination);
        expectModes(s, a + "/f.txt", b + "/f.txt");
    }
}

// The listing keeps local times; the zone they were made in goes with it, so a run in another
// zone reads them as the same moments.
TEST_F(TwoWay, AChangeOfZoneAloneCopiesNothingAndAnEditAfterItStillGoesAcross) {
    testkit::makeTree(data("src/"), {{"winter.txt", "w", kBase},
                                     {"summer.txt", "s", kSummer},
                                     {"sub/deep.txt", "d", kBase + 3600}});
    setFile();
    ASSERT_EQ(sync("UTC").status, 0);
    for (const char* zone : {"America/New_York", "Asia/Kolkata", "UTC", "America/New_York"}) {
        SCOPED_TRACE(zone);
        std::filesystem::remove(bin("dorvan.log"));
        const testkit::ProgramRun r = sync(zone);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(logged("SyncTotal: "), Lines{"SyncTotal: Copied 0  bytes 0   Errors 0"});
    }
    // In New York now: an edit of the source, with a time two hours after the backup, and
    // one of the destination in Kolkata afterwards.
    writeFile(src("winter.txt"), "w, edited", kBase + 7200);
    ASSERT_EQ(sync("America/New_York").status, 0);
    EXPECT_EQ(readFile(dst("winter.txt")), "w, edited");
    writeFile(dst("summer.txt"), "s, edited", kSummer + 7200);
    ASSERT_EQ(sync("Asia/Kolkata").status, 0);
    EXPECT_EQ(readFile(src("summer.txt")), "s, edited");
    std::filesystem::remove(bin("dorvan.log"));
    ASSERT_EQ(sync("UTC").status, 0);
    EXPECT_EQ(logged("SyncTotal: "), Lines{"SyncTotal: Copied 0  bytes 0   Errors 0"});
}

// 2026-11-01 in New York: the clocks go back from 02:00 EDT to 01:00 EST. A file synchronised
// at 01:50 EDT and edited at 01:10 EST (twenty minutes later) has the earlier local time.
TEST_F(TwoWay, AnEditInTheHourTheClocksGoBackGoesToTheDestination) {
    constexpr std::time_t kAt0150Edt = 1793512200;
    constexpr std::time_t kAt0110Est = 1793513400;
    testkit::makeTree(data("src/"), {{"f.txt", "before", kAt0150Edt}});
    setFile();
    ASSERT_EQ(sync("America/New_York").status, 0);
    writeFile(src("f.txt"), "after", kAt0110Est);

    const testkit::ProgramRun r = sync("America/New_York");

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dst("f.txt")), "after");
    EXPECT_EQ(readFile(src("f.txt")), "after");
}

// The set written by a synchronisation: what its listing stands for follows the listing
// lines, where an older reader passes it by.
TEST_F(TwoWay, TheAgreedStateAndItsZoneFollowTheListingLines) {
    testkit::makeTree(data("src/"), {{"a.txt", "a", kBase}});
    const std::string set = setFile();
    ASSERT_EQ(sync("Europe/Paris").status, 0);
    const std::string text = readFile(set);
    EXPECT_NE(text.find(" | 32\r\n*zone=Europe/Paris\r\n*agreed\r\n"), std::string::npos) << text;
    // A backup leaves a listing that is the destination's, not one both sides agreed on.
    std::filesystem::remove_all(data("dst"));
    testkit::makeDirs(data("dst"));
    const std::string plain = setFile();
    ASSERT_EQ(run("B set.dvk", "TZ=Europe/Paris").status, 0);
    EXPECT_EQ(readFile(plain).find("*agreed"), std::string::npos);
}

}  // namespace
}  // namespace dorvan

namespace dorvan {
namespace {

// The fingerprints of what both sides agreed on are kept beside the log; without them a copy
// only touched cannot be told from an edited one, and the run keeps both as a conflict.
TEST_F(TwoWay, WithoutItsFingerprintsATouchedCopyIsAConflictNeverALoss) {
    agreed();
    int removed = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(dir.path()))
        if (file.path().filename().string().rfind("fingerprints-", 0) == 0)
            removed += std::filesystem::remove(file.path()) ? 1 : 0;
    ASSERT_EQ(removed, 1);
    writeFile(src("f.txt"), "source edit", kBase + 600);
    writeFile(dst("f.txt"), "base", kBase + 1200);

    const testkit::ProgramRun r = sync("UTC");

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(readFile(src("f.txt")), "source edit");
    EXPECT_EQ(readFile(dst("f.txt")), "base");
}

// A change of kind on one side never takes away an edit on the other: a file edited on the
// destination while the source made a folder of it, and a file the user put on the
// destination in place of a folder, both stay, run after run, and each run says why.
TEST_F(TwoWay, AChangeOfKindNeverTakesAwayAnEditOfTheOtherSide) {
    testkit::makeTree(data("src/"), {{"wasfile", "orig", kBase}, {"dir/x", "x", kBase}});
    setFile();
    ASSERT_EQ(sync("UTC").status, 0);
    std::filesystem::remove(src("wasfile"));
    testkit::makeTree(data("src/"), {{"wasfile/y", "y", kBase + 600}});
    writeFile(dst("wasfile"), "precious destination edit", kBase + 1200);
    std::filesystem::remove_all(dst("dir"));
    writeFile(dst("dir"), "dest file now", kBase + 1200);

    for (int round = 0; round < 2; ++round) {
        const testkit::ProgramRun r = sync("UTC");
        EXPECT_EQ(r.status, 1) << "run " << round << ": " << r.err;
        EXPECT_EQ(contentOf(dst("wasfile")), "precious destination edit") << "run " << round;
        EXPECT_EQ(contentOf(dst("dir")), "dest file now") << "run " << round;
        EXPECT_EQ(contentOf(src("wasfile/y")), "y");
        EXPECT_EQ(contentOf(src("dir/x")), "x");
    }
}

}  // namespace
}  // namespace dorvan
