#include "commands/command_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;

// Plans for the entry that point at a record of its listing, as a comparison makes them.
void givePlans(tslot1& entry, EntryRun& run) {
    entry.sourceList = std::make_unique<Listing>();
    entry.sourceList->AddObject("a", std::make_unique<tfileinfo>());
    run.copyList = std::make_unique<Plan>();
    run.copyList->AddObject("a", entry.sourceList->Record(0));
    run.deleteList = std::make_unique<Plan>();
}

TEST(CommandScope, StartsOnlyOnAFilledSetWhileNoCommandRuns) {
    struct Case {
        std::string what;
        std::vector<std::pair<std::string, std::string>> entries;
        bool busy;
        bool started;
        std::vector<std::string> messages;
    } cases[] = {
        {"empty set", {}, false, false, {}},
        {"filled set", {{"/a/", "/b/"}}, false, true, {}},
        {"second source missing",
         {{"/a/", "/b/"}, {"", "/c/"}},
         false,
         false,
         {"source path N2 should be filled"}},
        {"destination missing",
         {{"/a/", ""}},
         false,
         false,
         {"destination path N1 should be filled"}},
        {"another command runs", {{"/a/", "/b/"}}, true, false, {}},
    };
    for (const auto& c : cases) {
        TestSession ts;
        for (const auto& [source, destination] : c.entries) ts.addEntry(source, destination);
        if (c.busy) ts.session.setBusy(true);
        {
            const CommandScope scope(ts.session);
            EXPECT_EQ(scope.started(), c.started) << c.what;
            // Inside the block the session is busy either through this scope or because it was so
            // before.
            EXPECT_EQ(ts.session.busy(), c.started || c.busy) << c.what;
        }
        EXPECT_EQ(ts.port.messages(), c.messages) << c.what;
        // Back to the state before the scope: a refused scope must not clear a mark that another
        // command set.
        EXPECT_EQ(ts.session.busy(), c.busy) << c.what;
    }
}

TEST(CommandScope, HoldsTheCommandsRunRecordsAndIsReadyOnTheWayOut) {
    TestSession ts;
    ts.addEntry("/a/", "/b/");
    ts.addEntry("/c/", "/d/");
    {
        const CommandScope scope(ts.session);
        ASSERT_TRUE(scope.started());
        for (int i = 0; i < 2; ++i) givePlans(ts.session.BackupSet[i], scope.run()[i]);
        // The same records for the whole command.
        EXPECT_NE(scope.run()[1].copyList, nullptr);
    }
    // The plans went with the scope; the listings they pointed into stay.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(ts.session.BackupSet[i].sourceList->Count(), 1);
    EXPECT_FALSE(ts.session.busy());
}

TEST(CommandScope, LeavesTheRunningCommandsPlansAlone) {
    TestSession ts;
    ts.addEntry("/a/", "/b/");
    const CommandScope running(ts.session);
    givePlans(ts.session.BackupSet[0], running.run()[0]);
    tfileinfo* planned = running.run()[0].copyList->Record(0);
    // A record the running command's plan still points at, replaced in the listing.
    ts.session.BackupSet[0].sourceList->AddObject("a", std::make_unique<tfileinfo>());
    {
        const CommandScope second(ts.session);
        EXPECT_FALSE(second.started());
    }
    ASSERT_NE(running.run()[0].copyList, nullptr);
    EXPECT_EQ(running.run()[0].copyList->Record(0), planned);
    EXPECT_EQ(planned->action, 0);  // still there: a scope that did not start frees nothing
    EXPECT_TRUE(ts.session.busy());
}

}  // namespace
}  // namespace dorvan
