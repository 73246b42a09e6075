// The exit status of a batch run tells a script what happened, one code per outcome: 0 all
// done, 1 a partial run (or differences found by V), 2 a bad command line, 3 a set file that
// cannot be read or is not a set, 4 a run refused as a whole, 128 a run stopped on request
// (the front end adds the signal's number).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/batch.h"
#include "platform/file_lock.h"
#include "run_fixture.h"

namespace dorvan {
namespace {

using testkit::kOld;
using testkit::makeTree;
using testkit::writeFile;

// A fresh session over a source src/ holding a.txt, and a set file of one entry from it to
// dst/.
struct World : testkit::RunFixture {
    World() {
        testkit::makeDirs(path("dst"));
        makeTree(path("src/"), {{"a.txt", "1", kOld}});
        writeSet(path("dst/"));
    }
    std::string set() const { return path("set.dvk"); }
    // The set's one entry with the destination given.
    void writeSet(const std::string& destination) const {
        writeFile(set(), "[List0]\r\n*source=" + path("src/") + "\r\n*destination=" + destination +
                             "\r\n*adestination=\r\n");
    }
};

TEST(ExitStatus, EachOutcomeHasItsOwnCode) {
    struct Case {
        const char* outcome;
        std::function<void(World&)> arrange;
        std::vector<std::string> args;  // "SET" stands for the set file
        int status;
    };
    const Case cases[] = {
        {"all done", [](World&) {}, {"B", "SET"}, kExitClean},
        {"a failed copy",
         [](World& t) {
             writeFile(t.path("notadir"), "");
             t.writeSet(t.path("notadir/"));
         },
         {"B", "SET"},
         kExitPartial},
        {"deletions held back by MaxDelete",
         [](World& t) {
             for (int i = 0; i < 20; ++i)
                 writeFile(t.path("dst/old" + std::to_string(i) + ".txt"), "o", kOld);
             t.ts.session.settings.ExistFile = 2;
         },
         {"S", "SET"},
         kExitPartial},
        {"V finds a copy that differs",
         [](World& t) { writeFile(t.path("dst/a.txt"), "X", kOld); },
         {"V", "SET"},
         kExitPartial},
        {"an unknown command", [](World&) {}, {"X", "SET"}, kExitUsage},
        {"a second set file", [](World&) {}, {"B", "SET", "SET"}, kExitUsage},
        {"a command without its set", [](World&) {}, {"B"}, kExitUsage},
        {"a missing set file", [](World&) {}, {"B", "missing.dvk"}, kExitSetFile},
        {"a folder as the set", [](World&) {}, {"B", "FOLDER"}, kExitSetFile},
        {"a file that is not a set",
         [](World& t) { writeFile(t.set(), "Dear Ann,\r\n"); },
         {"B", "SET"},
         kExitSetFile},
        {"an entry without its destination",
         [](World& t) { t.writeSet(""); },
         {"B", "SET"},
         kExitRefused},
        {"every entry refused for overlapping roots",
         [](World& t) {
             testkit::makeDirs(t.path("src/backup"));
             t.writeSet(t.path("src/backup/"));
         },
         {"B", "SET"},
         kExitRefused},
        {"a stop asked for",
         [](World& t) { t.ts.port.stopWhen([] { return true; }); },
         {"B", "SET"},
         kExitStopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        World w;
        c.arrange(w);
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(a == "SET" ? w.set() : a == "FOLDER" ? w.path("src") : a);
        EXPECT_EQ(runBatch(w.ts.session, args), c.status);
    }
}

TEST(ExitStatus, ASetInUseByAnotherRunIsRefusedAsAWhole) {
    World w;
    platform::FileLock other;
    ASSERT_EQ(other.tryLock(w.set()), 0);
    EXPECT_EQ(runBatch(w.ts.session, {"B", w.set()}), kExitRefused);
}

}  // namespace
}  // namespace dorvan
