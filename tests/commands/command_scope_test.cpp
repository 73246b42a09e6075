/*
 * Checks the guard object that a command holds while it runs. Its constructor refuses an empty
 * set, a missing path or a session already busy, and otherwise marks the session busy. Its
 * destructor drops the plans and clears the mark, but only if that scope had started.
 */
#include "commands/command_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;

// Empty plans are enough: the tests look at whether the pointers survive the scope, not at what
// the plans hold.
void givePlans(tslot1& entry) {
    entry.copyList = std::make_unique<Plan>();
    entry.deleteList = std::make_unique<Plan>();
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

TEST(CommandScope, DiscardsThePlansAndIsReadyOnTheWayOut) {
    TestSession ts;
    ts.addEntry("/a/", "/b/");
    ts.addEntry("/c/", "/d/");
    {
        const CommandScope scope(ts.session);
        ASSERT_TRUE(scope.started());
        for (int i = 0; i < 2; ++i) givePlans(ts.session.BackupSet[i]);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ts.session.BackupSet[i].copyList, nullptr);
        EXPECT_EQ(ts.session.BackupSet[i].deleteList, nullptr);
    }
    EXPECT_FALSE(ts.session.busy());
}

TEST(CommandScope, LeavesTheRunningCommandsPlansAlone) {
    TestSession ts;
    ts.addEntry("/a/", "/b/");
    const CommandScope running(ts.session);
    givePlans(ts.session.BackupSet[0]);
    {
        const CommandScope second(ts.session);
        EXPECT_FALSE(second.started());
    }
    // The second scope has ended by now while the first is still open, so its plans and busy mark
    // must remain.
    EXPECT_NE(ts.session.BackupSet[0].copyList, nullptr);
    EXPECT_TRUE(ts.session.busy());
}

}  // namespace
}  // namespace dorvan
