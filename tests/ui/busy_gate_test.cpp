/*
 * Checks the gate that decides whether a command may run while another is busy, and how the
 * running one is asked to stop. A command passes through run() with its reach and caption; the
 * gate remembers the caption for as long as the command runs and uses it in the stop question. A
 * stop is only recorded as a request, which the command can read through stopRequested().
 */
#include "ui/busy_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/test_session.h"

namespace dorvan {
namespace {

using testkit::TestSession;

TEST(BusyGate, WhileACommandRunsOnlyLookingGetsThrough) {
    struct Case {
        bool busy;
        Reach reach;
        bool runs;
    };
    const Case cases[] = {
        {false, Reach::Changes, true},
        {false, Reach::Looks, true},
        {true, Reach::Changes, false},
        {true, Reach::Looks, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own session and gate, so no busy flag or caption carries over.
        TestSession t;
        BusyGate gate(t.session);
        t.session.setBusy(c.busy);
        bool ran = false;
        // open() only answers whether a command may pass, while run() also calls it; both must
        // give the same verdict.
        EXPECT_EQ(gate.open(c.reach), c.runs);
        EXPECT_EQ(gate.run(c.reach, "Options", [&](Session&) { ran = true; }), c.runs);
        EXPECT_EQ(ran, c.runs) << "busy " << c.busy << ", changes " << (c.reach == Reach::Changes);
        t.session.setBusy(false);
    }
}

// A command started through the gate is the one a stop is asked of, by its caption; a second
// command tried while it runs neither runs nor takes its place.
TEST(BusyGate, AsksToStopTheRunningCommandByItsCaption) {
    TestSession t;
    BusyGate gate(t.session);
    std::vector<bool> stops;
    gate.run(Reach::Changes, "Synchronize", [&](Session& s) {
        // The command sets the busy flag itself, and the attempts to start and stop below are made
        // from inside it, as they would come while it works.
        s.setBusy(true);
        EXPECT_EQ(gate.running(), "Synchronize");
        EXPECT_FALSE(gate.run(Reach::Changes, "Options", [](Session&) { FAIL(); }));
        EXPECT_EQ(gate.running(), "Synchronize");
        // Replies are scripted just before the question. No leaves no request behind, giving
        // false, false; Yes then gives true from askToStop() and later from stopRequested().
        t.port.answerConfirm(Answer::No);
        stops.push_back(gate.askToStop());
        stops.push_back(gate.stopRequested());
        t.port.answerConfirm(Answer::Yes);
        stops.push_back(gate.askToStop());
        // Asked once: a second Cancel does not ask again.
        stops.push_back(gate.askToStop());
        stops.push_back(gate.stopRequested());
        s.setBusy(false);
    });
    EXPECT_EQ(stops, (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(gate.running(), "");
    std::vector<std::string> asked;
    for (const std::string& e : t.port.events())
        if (e.rfind("confirm: ", 0) == 0) asked.push_back(e);
    // Three calls of askToStop() led to two questions: after the Yes, the third returned true
    // without asking.
    EXPECT_EQ(asked, (std::vector<std::string>{"confirm: Stop the running Synchronize?",
                                               "confirm: Stop the running Synchronize?"}));
    // The next command starts afresh.
    gate.run(Reach::Changes, "BackUp", [&](Session&) { EXPECT_FALSE(gate.stopRequested()); });
}

TEST(BusyGate, NothingRunningNeedsNoQuestionToStop) {
    TestSession t;
    BusyGate gate(t.session);
    // True here means that nothing stands in the way of closing. No reply is scripted, so a
    // question would also fail the session's final check.
    EXPECT_TRUE(gate.askToStop());
    EXPECT_TRUE(t.port.events().empty());
}

}  // namespace
}  // namespace dorvan
