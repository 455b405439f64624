// Transitions: exact end states, delay, iterations, completion, cancel, pause, and their end
// when the object leaves the tree.
#include "engine/transitions.h"

#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace engine {
namespace {

class TransitionTest : public RuntimeTest {
protected:
    // This initializer runs before SetUp, so the base class constructor must already have made the
    // runtime usable. Each test gets a new fixture and with it a new box.
    std::shared_ptr<RectShape> box = addRect(0, 0, 10, 10);
};

TEST_F(TransitionTest, EndsExactlyAtTheEndStateOfEveryProperty) {
    // Start and end values whose difference does not round-trip in floating point.
    box->setPosition(33.3, 12.345);
    // Every property starts away from its end value, so one left out of the final step would show.
    box->setRotation(-7.1);
    box->setScale(0.1, 12.345);
    box->setAlpha(0.1);
    box->setSize(33.3, 0.9);
    // The outBack easing overshoots before it settles, so values pass beyond their ends on the
    // way.
    rt.transitions().to(box, {.x = 0.45,
                              .y = 0.7,
                              .rotation = 0.2,
                              .xScale = 0.45,
                              .yScale = -3.3,
                              .alpha = 0.45,
                              .width = 0.7,
                              .height = 100.7,
                              .time = 300,
                              .easing = easing::outBack});
    rt.advance(300);
    // Compared exactly, not within a tolerance: start + (end - start) can differ from end in the
    // last bits, so the final step has to land on the given value itself.
    EXPECT_EQ(box->x(), 0.45);
    EXPECT_EQ(box->y(), 0.7);
    EXPECT_EQ(box->rotation(), 0.2);
    EXPECT_EQ(box->xScale(), 0.45);
    EXPECT_EQ(box->yScale(), -3.3);
    EXPECT_EQ(box->alpha(), 0.45);
    EXPECT_EQ(box->width(), 0.7);
    EXPECT_EQ(box->height(), 100.7);
}

TEST_F(TransitionTest, MovesAlongItsEasingAndReachesTheEndAtItsTimeNotBefore) {
    rt.transitions().to(box, {.x = 100.0, .time = 500});
    rt.advance(250);
    // With no easing given, progress is linear: 250 of 500 ms gives 50, and 499 ms gives 99.8,
    // still short of the end.
    EXPECT_DOUBLE_EQ(box->x(), 50);
    rt.advance(249);
    EXPECT_LT(box->x(), 100);
    rt.advance(1);
    EXPECT_EQ(box->x(), 100);
}

TEST_F(TransitionTest, WaitsForItsDelayAndStartsFromTheValuesThen) {
    rt.transitions().to(box, {.x = 100.0, .time = 100, .delay = 200});
    rt.advance(150);
    box->setX(50);  // changed during the delay: the transition starts from here
    rt.advance(50);
    // The delay ends at 200 ms, and the start value is read then, not when the transition was
    // created. From 50 to 100, half of the time gives 75; a start value of 0 would give 50.
    EXPECT_EQ(box->x(), 50);
    rt.advance(50);
    EXPECT_DOUBLE_EQ(box->x(), 75);
    rt.advance(50);
    EXPECT_EQ(box->x(), 100);
}

TEST_F(TransitionTest, FromStartsAtTheGivenValuesAndEndsAtTheCurrentOnes) {
    box->setPosition(20, 30);
    rt.transitions().from(box, {.x = 120.0, .alpha = 0.0, .time = 200});
    // The given values apply at once, before any frame, so the object does not show its old state
    // first.
    EXPECT_EQ(box->x(), 120);
    EXPECT_EQ(box->alpha(), 0);
    rt.advance(200);
    EXPECT_EQ(box->x(), 20);
    // y was not named, so it is left alone.
    EXPECT_EQ(box->y(), 30);
    EXPECT_EQ(box->alpha(), 1);
}

TEST_F(TransitionTest, IterationsRestartFromTheStartValuesAndCompleteOnceAfterTheLast) {
    int completed = 0;
    auto t = rt.transitions().to(
        box, {.x = 100.0, .time = 100, .iterations = 3, .onComplete = [&] { ++completed; }});
    // 150 ms is one and a half iterations of 100 ms, and x has gone back to 0 in between. The last
    // iteration ends at 300, so 299 is still active.
    rt.advance(150);
    EXPECT_DOUBLE_EQ(box->x(), 50);  // halfway through the second iteration
    rt.advance(149);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(t.active());
    rt.advance(1);
    EXPECT_EQ(completed, 1);
    // After the last iteration the box stays at the end value; it does not go back to the start.
    EXPECT_EQ(box->x(), 100);
    rt.advance(1000);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.active());
}

TEST_F(TransitionTest, ForeverIterationsNeverComplete) {
    for (int iterations : {0, -1}) {
        SCOPED_TRACE(iterations);
        bool completed = false;
        auto t = rt.transitions().to(
            box, {.rotation = 360.0, .time = 100, .iterations = iterations, .onComplete = [&] {
                      completed = true;
                  }});
        // 10050 ms is 100 whole iterations and a half, so the box is mid-turn. The first pass runs
        // from 0 and stands at 180; the second starts from there and stands at 270. Both fit the
        // bounds below.
        rt.advance(10050);
        EXPECT_TRUE(t.active());
        EXPECT_FALSE(completed);
        EXPECT_GT(box->rotation(), 0);
        EXPECT_LT(box->rotation(), 360);
        // Without this the first endless transition would go on turning the same box during the
        // second pass.
        t.cancel();
    }
}

TEST_F(TransitionTest, CancelStopsWhereItIsAndReportsCancelNotCompletion) {
    int completed = 0, cancelled = 0;
    auto t = rt.transitions().to(
        box, {.x = 100.0, .time = 100, .onComplete = [&] { ++completed; }, .onCancel = [&] { ++cancelled; }});
    rt.advance(50);
    t.cancel();
    // The second cancel finds the transition already ended, so onCancel runs just once.
    t.cancel();
    rt.advance(200);
    EXPECT_DOUBLE_EQ(box->x(), 50);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(t.active());
}

TEST_F(TransitionTest, ACancelCallbackThatThrowsReachesTheErrorHookAndTheOthersStillRun) {
    int cancelled = 0;
    rt.transitions().to(
        box, {.x = 100.0, .time = 100, .onCancel = [] { throw std::runtime_error("cancel failed"); }});
    rt.transitions().to(box, {.y = 100.0, .time = 100, .onCancel = [&] { ++cancelled; }});
    rt.advance(20);
    // The first callback throws in the middle of this call. The exception goes to the error hook
    // instead of the caller, and the second transition is still cancelled and reported.
    rt.transitions().cancelFor(*box);
    EXPECT_EQ(errors, std::vector<std::string>{"cancel failed"});
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(rt.transitions().anyRunning());
}

TEST_F(TransitionTest, CancelForAnObjectLeavesOtherObjectsRunning) {
    auto other = addRect(0, 0, 10, 10);
    rt.transitions().to(box, {.x = 100.0, .time = 100});
    rt.transitions().to(box, {.y = 100.0, .time = 100});
    rt.transitions().to(other, {.x = 100.0, .time = 100});
    rt.advance(50);
    rt.transitions().cancelFor(*box);
    rt.advance(50);
    // Both transitions of the box stop halfway, while the other object covers its remaining 50
    // units.
    EXPECT_DOUBLE_EQ(box->x(), 50);
    EXPECT_DOUBLE_EQ(box->y(), 50);
    EXPECT_EQ(other->x(), 100);
}

TEST_F(TransitionTest, CancelCallbackMayStartANewTransition) {
    // The cancel callbacks run while the object's transitions are being walked.
    for (int i = 0; i < 4; ++i)
        rt.transitions().to(box, {.x = 100.0, .time = 100, .onCancel = [this] {
                                      // Each callback adds a transition during the walk, so the
                                      // walk must allow for additions. They belong to new
                                      // rectangles, so cancelling for the box does not end them.
                                      rt.transitions().to(addRect(0, 0, 5, 5), {.y = 10.0, .time = 10});
                                  }});
    rt.transitions().cancelFor(*box);
    rt.advance(20);
    // The box plus one new rectangle for each of the four callbacks. Index 4 is the last of them,
    // and its 10 ms transition is over after 20 ms.
    EXPECT_EQ(rt.stage().scenes()->numChildren(), 5u);
    EXPECT_EQ(rt.stage().scenes()->child(4)->y(), 10);
}

TEST_F(TransitionTest, PausedTransitionStandsStillUntilResumed) {
    auto t = rt.transitions().to(box, {.x = 100.0, .time = 100});
    rt.advance(50);
    t.pause();
    rt.advance(1000);
    EXPECT_DOUBLE_EQ(box->x(), 50);
    // A paused transition does not count as running.
    EXPECT_FALSE(rt.transitions().anyRunning());
    t.resume();
    // Half of the 100 ms was used before the pause, so 50 ms remain: 49 is short of the end and
    // one more reaches it.
    rt.advance(49);
    EXPECT_LT(box->x(), 100);
    rt.advance(1);
    EXPECT_EQ(box->x(), 100);
}

TEST_F(TransitionTest, PauseAndResumeByObject) {
    rt.transitions().to(box, {.x = 100.0, .time = 100});
    rt.advance(50);
    rt.transitions().pauseFor(*box);
    rt.advance(500);
    EXPECT_DOUBLE_EQ(box->x(), 50);
    rt.transitions().resumeFor(*box);
    rt.advance(50);
    EXPECT_EQ(box->x(), 100);
}

TEST_F(TransitionTest, RemovingTheObjectCancelsItsTransitions) {
    bool completed = false, cancelled = false;
    auto t = rt.transitions().to(box, {.x = 100.0,
                                       .time = 100,
                                       .onComplete = [&] { completed = true; },
                                       .onCancel = [&] { cancelled = true; }});
    rt.advance(50);
    box->removeSelf();
    // Checked before the clock moves: the removal itself cancels, without waiting for the next
    // frame.
    EXPECT_FALSE(t.active());
    EXPECT_TRUE(cancelled);
    rt.advance(100);
    EXPECT_FALSE(completed);
    // The fixture still holds the box, so it can be read after its removal and has kept its
    // halfway position.
    EXPECT_DOUBLE_EQ(box->x(), 50);
}

TEST_F(TransitionTest, RemovingAGroupCancelsTheTransitionsOfWhatIsInside) {
    auto group = Group::create();
    rt.stage().scenes()->insert(group);
    auto child = addRect(0, 0, 10, 10, group);
    auto t = rt.transitions().to(child, {.x = 100.0, .time = 100});
    rt.advance(50);
    // Only the group is removed. The child stays in it and is held by the test, so the cancel has
    // to reach down to everything inside.
    group->removeSelf();
    EXPECT_FALSE(t.active());
    rt.advance(100);
    EXPECT_DOUBLE_EQ(child->x(), 50);
}

TEST_F(TransitionTest, TransitionStartedByATimerRunsItsFullTimeFromThatFrame) {
    rt.timers().performWithDelay(
        1000, [this](const TimerEvent&) { rt.transitions().to(box, {.x = 100.0, .time = 500}); });
    rt.advance(1000);
    // The transition starts in this frame and takes no share of the 1000 ms just advanced. It is
    // halfway at 1250 and ends at 1500.
    EXPECT_EQ(box->x(), 0);
    rt.advance(250);
    EXPECT_DOUBLE_EQ(box->x(), 50);
    rt.advance(249);
    EXPECT_LT(box->x(), 100);
    rt.advance(1);
    EXPECT_EQ(box->x(), 100);
}

}  // namespace
}  // namespace engine
