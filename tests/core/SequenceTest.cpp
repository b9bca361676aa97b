// SPDX-License-Identifier: GPL-3.0-or-later
// Timed sequences and delayed calls: when steps run, what holds them, what ends them.
#include <gtest/gtest.h>

#include "CoreTestScripts.hpp"
#include "support/GameFixture.hpp"

using namespace fw;
using namespace fw::test;

namespace {

// Puts two recording objects in a fresh scene and moves time on frame by frame, to pin down when
// sequences and delayed calls run and what ends them. Scripts write "label:event" strings to a
// shared journal, which the tests compare after frames(), while the scheduler's counters show
// whether anything is still waiting. Sixty frames make one second at normal speed, so many tests
// stop one frame short to prove nothing runs early, then run one more to prove it is not late.
class SequenceTest : public GameFixture {
protected:
    // Borrowed pointers: the scene owns both objects and is handed to the engine in SetUp.
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        journal().clear();
        auto scene = std::make_unique<Scene>();
        a = &scene->addRoot(makeObject("A", "a"));
        b = &scene->addRoot(makeObject("B", "b"));
        engine().setScene(std::move(scene));
        // The journal is cleared again after this frame, so entries from starting up do not reach
        // the tests.
        frames(1);  // starts
        journal().clear();
    }
    static bool logged(const std::string& s) {
        for (auto& j : journal())
            if (j == s) return true;
        return false;
    }
    // Keeps journal order and leaves out update entries, which would otherwise drown the steps.
    // rfind from position 0 can match only at the start of the entry.
    static std::vector<std::string> only(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& j : journal())
            if (j.rfind(prefix, 0) == 0 && j.find("update") == std::string::npos) out.push_back(j);
        return out;
    }
};

TEST_F(SequenceTest, FirstStepRunsInsideTheStartingCall) {
    // No frame runs before the check, so step0 must have been written during startSequence itself.
    rec(*a).startSequence(rec(*a).steps(2));
    EXPECT_EQ(only("a:"), std::vector<std::string>{"a:step0"});
}

TEST_F(SequenceTest, WaitsAreInScaledTimeAndEndExactlyOnTime) {
    rec(*a).startSequence(rec(*a).steps(1));
    frames(59);
    EXPECT_FALSE(logged("a:step1"));
    frames(1);
    EXPECT_TRUE(logged("a:step1"));

    // At half speed a one-second wait takes two seconds of real time.
    journal().clear();
    setTimeScale(0.5f);
    rec(*a).startSequence(rec(*a).steps(1));
    // At 0.5 each frame counts for half, so the one-second wait is due on frame 120 instead of 60.
    frames(119);
    EXPECT_FALSE(logged("a:step1"));
    frames(1);
    EXPECT_TRUE(logged("a:step1"));
}

TEST_F(SequenceTest, TimeScaleZeroHoldsEveryWaitAndDelayedCall) {
    // In unheld frames, ping is due at 30 and step1 at 60. Ten pass before the hold, the 600 held
    // ones add nothing, 30 more make 40 and release only ping, and the last 20 make exactly 60.
    rec(*a).startSequence(rec(*a).steps(1));
    rec(*b).invoke("ping", 0.5);
    frames(10);
    setTimeScale(0.0f);
    frames(600);
    EXPECT_FALSE(logged("a:step1"));
    EXPECT_FALSE(logged("b:ping"));
    setTimeScale(1.0f);
    frames(30);
    EXPECT_TRUE(logged("b:ping"));
    EXPECT_FALSE(logged("a:step1"));
    frames(20);
    EXPECT_TRUE(logged("a:step1"));
}

TEST_F(SequenceTest, DeactivatingOrDestroyingTheHostEndsItsSequences) {
    rec(*a).startSequence(rec(*a).steps(3));
    rec(*b).startSequence(rec(*b).steps(3));
    // One second brings both sequences to step1 and leaves them waiting for the next step, so each
    // is ended in the middle of a wait.
    frames(60);
    a->setActive(false);
    destroy(b);
    frames(300);
    EXPECT_EQ(only("a:step"), (std::vector<std::string>{"a:step0", "a:step1"}));
    EXPECT_EQ(only("b:step"), (std::vector<std::string>{"b:step0", "b:step1"}));
    // Re-activating does not resume an ended sequence.
    a->setActive(true);
    frames(120);
    EXPECT_EQ(only("a:step").size(), 2u);
    EXPECT_EQ(engine().scheduler.runningCount(), 0u);
}

TEST_F(SequenceTest, SwitchingOnlyTheScriptOffKeepsItsSequences) {
    rec(*a).startSequence(rec(*a).steps(1));
    // Only the script is disabled here; its object stays active, and that is what keeps the
    // sequence going.
    rec(*a).setEnabled(false);
    frames(60);
    EXPECT_TRUE(logged("a:step1"));
}

TEST_F(SequenceTest, AnInactiveHostStartsNothing) {
    a->setActive(false);
    rec(*a).startSequence(rec(*a).steps(1));
    // Even the first step, which otherwise runs inside startSequence, must not happen.
    EXPECT_FALSE(logged("a:step0"));
    EXPECT_EQ(engine().scheduler.runningCount(), 0u);
}

TEST_F(SequenceTest, ASequenceStartedOnAnotherHostOutlivesTheFirst) {
    // As an operation that returns a sequence for its caller to start: the sequence
    // belongs to the host that starts it, not to the script that made it.
    rec(*b).startSequence(rec(*a).twoStep());
    a->setActive(false);
    frames(60);
    // The entry carries a's label because a's code writes it, although b hosts the sequence.
    EXPECT_TRUE(logged("a:full"));
}

TEST_F(SequenceTest, DueSequencesRunInTheOrderTheyWereSuspended) {
    // b goes first although a was added to the scene first, so the expected order cannot come from
    // scene order. The 0.5 wait starts last but is due on frame 30, ahead of both others on frame
    // 60.
    rec(*b).startSequence(rec(*b).waitThen(1.0, "first"));
    rec(*a).startSequence(rec(*a).waitThen(1.0, "second"));
    rec(*a).startSequence(rec(*a).waitThen(0.5, "earlier"));
    frames(60);
    EXPECT_EQ(only("a:").size() + only("b:").size(), 3u);
    std::vector<std::string> order;
    // Reads the whole journal, since only() would lose the order between the two labels.
    for (auto& j : journal())
        if (j.find("update") == std::string::npos) order.push_back(j);
    EXPECT_EQ(order, (std::vector<std::string>{"a:earlier", "b:first", "a:second"}));
}

TEST_F(SequenceTest, AHostDestroyingItselfFinishesItsStepThenEnds) {
    // The destroy comes at frame 30, before the other sequence's step1 at frame 60. The step that
    // destroys its host still runs to its end, but the sibling sequence never gets its next step.
    rec(*a).startSequence(rec(*a).destroySelfAfter(0.5));
    rec(*a).startSequence(rec(*a).steps(3));
    frames(120);
    EXPECT_TRUE(logged("a:after-destroy"));
    EXPECT_FALSE(logged("a:step1"));
    EXPECT_TRUE(a->destroyed());
    EXPECT_EQ(engine().scheduler.runningCount(), 0u);
}

TEST_F(SequenceTest, SceneUnloadEndsEverySequenceAndDelayedCall) {
    rec(*a).startSequence(rec(*a).steps(3));
    rec(*b).invoke("ping", 1.0);
    engine().setScene(std::make_unique<Scene>());
    // Both counts are read before any frame runs, so replacing the scene must end everything at
    // once.
    EXPECT_EQ(engine().scheduler.runningCount(), 0u);
    EXPECT_EQ(engine().scheduler.pendingInvokes(), 0u);
    frames(120);
    EXPECT_FALSE(logged("a:step1"));
    EXPECT_FALSE(logged("b:ping"));
}

TEST_F(SequenceTest, CancelByNameDropsEveryPendingCallOfThatNameOnThatScript) {
    rec(*a).invoke("ping", 1.0);
    rec(*a).invoke("ping", 2.0);
    rec(*b).invoke("ping", 1.0);
    rec(*a).cancelInvoke("ping");
    // Three seconds pass both of a's due times, frames 60 and 120, so neither cancelled call can
    // still be waiting unseen.
    frames(180);
    EXPECT_FALSE(logged("a:ping"));
    EXPECT_TRUE(logged("b:ping"));
}

// Cancelling finds a script's calls by name, and re-arming a call many times leaves
// cancelled entries behind in the queue until they are swept: neither may lose, repeat
// or reorder what is still pending.
TEST_F(SequenceTest, ReArmingAndCancellingLeaveEveryOtherCallOnTime) {
    rec(*a).invoke("wakePartner", 0.5);  // another name on the same script
    rec(*b).invoke("ping", 0.5);         // the same name on another script
    rec(*b).startSequence(rec(*b).waitThen(0.5, "waited"));
    // Each round cancels the call armed by the round before and arms a new one 1 to 7 seconds
    // ahead, which scatters cancelled entries among the live ones.
    for (int i = 0; i < 2000; ++i) {
        rec(*a).cancelInvoke("ping");
        rec(*a).invoke("ping", 1.0 + i % 7);
    }
    rec(*a).cancelInvoke("ping");
    rec(*a).invoke("ping", 0.75);
    // The three left are wakePartner, b's ping and the last ping on a; cancelled entries do not
    // count as pending even while still queued.
    EXPECT_EQ(engine().scheduler.pendingInvokes(), 3u);
    EXPECT_TRUE(engine().scheduler.hasInvoke(rec(*a), "wakePartner"));
    EXPECT_LT(engine().scheduler.queuedEntries(), 1000u);  // the cancelled ones were swept

    frames(29);
    EXPECT_TRUE(only("b:").empty());
    frames(1);
    // Both fall due on frame 30 and run in the order they were set up.
    EXPECT_EQ(only("b:"), (std::vector<std::string>{"b:ping", "b:waited"}));
    EXPECT_FALSE(engine().scheduler.hasInvoke(rec(*a), "wakePartner"));
    // The 0.75 second call is due on frame 45: 30 frames have passed, 14 more make 44, and the
    // next one releases it.
    frames(14);
    EXPECT_TRUE(only("a:").empty());
    frames(1);
    EXPECT_EQ(only("a:"), std::vector<std::string>{"a:ping"});
    // Ten seconds outlast the longest cancelled delay of 7, so a cancelled call that survived
    // would show up as a second ping.
    frames(600);
    EXPECT_EQ(only("a:").size(), 1u);
    EXPECT_EQ(engine().scheduler.pendingInvokes(), 0u);

    // A script that goes drops its own calls only.
    journal().clear();
    rec(*a).invoke("ping", 0.5);
    rec(*a).invoke("ping", 0.25);
    rec(*b).invoke("ping", 0.5);
    destroy(a);
    // Counted before any frame runs: destroy drops both of a's calls immediately and leaves b's.
    EXPECT_EQ(engine().scheduler.pendingInvokes(), 1u);
    EXPECT_FALSE(engine().scheduler.hasInvoke(rec(*a), "ping"));
    EXPECT_TRUE(engine().scheduler.hasInvoke(rec(*b), "ping"));
    frames(60);
    EXPECT_FALSE(logged("a:ping"));
    EXPECT_EQ(only("b:"), std::vector<std::string>{"b:ping"});
}

TEST_F(SequenceTest, DelayedCallRunsAfterItsSecondsAndOnAnInactiveObject) {
    rec(*a).invoke("ping", 1.0);
    // Unlike a sequence, a delayed call survives its object being deactivated and still comes on
    // frame 60.
    a->setActive(false);
    frames(59);
    EXPECT_FALSE(logged("a:ping"));
    frames(1);
    EXPECT_TRUE(logged("a:ping"));
}

}  // namespace
