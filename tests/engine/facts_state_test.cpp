#include <gtest/gtest.h>

#include <string>

#include "engine/facts_conflicts.h"
#include "engine/facts_watch.h"
#include "testkit/temp_tree.h"

namespace dorvan {
namespace {

tslot1 entryOf(const std::string& source, const std::string& destination) {
    tslot1 e;
    e.source = source;
    e.destination = destination;
    return e;
}

// The time a run ended has a line of its own: a state file that has only the line of the
// time it began (written before runs kept their end) tells nothing of the end, and its
// destination's side is not watched.
TEST(FactsState, TheRunsEndIsKeptBesideItsBeginningOnALineAnOlderReaderPassesOver) {
    testkit::TempDir dir;
    const std::string state = dir / "";
    const tslot1 a = entryOf("/src/", "/dst/"), b = entryOf("/src/", "/other/");
    testkit::writeFile(state + "facts-carried", "100\t/src/\t/dst/\n");
    const FactsWatch old = factsWatchFor(state, a, false);
    EXPECT_EQ(old.since, 100);
    EXPECT_EQ(old.ended, -1);
    EXPECT_FALSE(old.knowsTheLastRun());
    // Marked as changed after the run, since when the run's end is not known.
    EXPECT_TRUE(old.marksAfterRun(150));

    ASSERT_EQ(noteFactsCarried(state, a, 200, 300), 0);
    ASSERT_EQ(noteFactsCarried(state, b, 10, 20), 0);
    EXPECT_EQ(testkit::readFile(state + "facts-carried"),
              "200\t/src/\t/dst/\ne300\t/src/\t/dst/\n10\t/src/\t/other/\ne20\t/src/\t/other/\n");
    const FactsWatch watch = factsWatchFor(state, a, false);
    EXPECT_TRUE(watch.knowsTheLastRun());
    struct Case {
        int64_t changed;
        bool marks, afterRun;
    } cases[] = {{199, false, false}, {200, true, false}, {299, true, false}, {300, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed);
        EXPECT_EQ(watch.marks(c.changed), c.marks);
        EXPECT_EQ(watch.marksAfterRun(c.changed), c.afterRun);
    }
    EXPECT_EQ(factsWatchFor(state, b, false).ended, 20);
    EXPECT_EQ(factsWatchFor(state, a, true).since, -1);
}

TEST(FactsState, ConflictsOfFactsAreKeptPerEntryAndReplacedWhole) {
    testkit::TempDir dir;
    const std::string state = dir / "";
    const tslot1 a = entryOf("/src/", "/dst/"), b = entryOf("/src/", "/other/");
    EXPECT_TRUE(factsConflictsOf(state, a).empty());
    ASSERT_EQ(keepFactsConflicts(state, a, {"f.txt", "sub\\g h.txt", "bad\nname"}), 0);
    ASSERT_EQ(keepFactsConflicts(state, b, {"x"}), 0);
    EXPECT_EQ(factsConflictsOf(state, a),
              (std::unordered_set<std::string>{"f.txt", "sub\\g h.txt"}));
    ASSERT_EQ(keepFactsConflicts(state, a, {}), 0);
    EXPECT_TRUE(factsConflictsOf(state, a).empty());
    EXPECT_EQ(factsConflictsOf(state, b), std::unordered_set<std::string>{"x"});
    // Nothing is kept without a state folder.
    EXPECT_EQ(keepFactsConflicts("", a, {"f.txt"}), 0);
    EXPECT_TRUE(factsConflictsOf("", a).empty());
}

}  // namespace
}  // namespace dorvan
