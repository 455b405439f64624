// The runtime's frame: steps of the virtual clock, the order of work inside a frame, painting
// only when something changed, errors thrown by callbacks, and waiting for the world to settle.
#include "engine/runtime.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime_fixture.h"

namespace engine {
namespace {

using Strings = std::vector<std::string>;

// Steps of 16 ms alone would end at 960 after 60 frames, so some must be 17. The 5 ms asked for
// next are shorter than a step and still get a frame, which lands the clock exactly on 1005.
TEST_F(RuntimeTest, AdvanceRunsFramesOf16And17MsWithTheRemainderLast) {
    rt.advance(1000);
    EXPECT_EQ(now(), 1000);
    EXPECT_EQ(rt.frameCount(), 60u);
    rt.advance(5);
    EXPECT_EQ(now(), 1005);
    EXPECT_EQ(rt.frameCount(), 61u);
}

TEST_F(RuntimeTest, WallClockMovesWithTheVirtualClockFromWhereItWasSet) {
    rt.clock().setWallSeconds(1700000000);
    rt.advance(1500);
    EXPECT_DOUBLE_EQ(rt.clock().wallSeconds(), 1700000001.5);
}

TEST_F(RuntimeTest, UnchangedFramePaintsNothing) {
    int paints = 0;
    rt.setPaintListener([&] { ++paints; });
    auto r = addRect(0, 0, 10, 10);
    rt.advance(17);
    EXPECT_EQ(rt.paintedFrames(), 1u);
    rt.advance(1000);
    EXPECT_EQ(rt.paintedFrames(), 1u);
    r->setX(5);
    rt.advance(1000);
    EXPECT_EQ(rt.paintedFrames(), 2u);
    EXPECT_EQ(paints, 2);
}

TEST_F(RuntimeTest, RunningTransitionPaintsEveryFrameButNotDuringItsDelay) {
    auto r = addRect(0, 0, 10, 10);
    // Uses up the paint owed for the new rectangle, which would otherwise be counted against the
    // delay.
    rt.advance(17);
    auto before = rt.paintedFrames();
    rt.transitions().to(r, {.x = 100.0, .time = 100, .delay = 500});
    rt.advance(500);
    EXPECT_EQ(rt.paintedFrames(), before);
    auto frames = rt.frameCount();
    rt.advance(100);
    EXPECT_EQ(rt.paintedFrames() - before, rt.frameCount() - frames);
}

// The rectangle is not inserted into the stage, so neither setting x nor the transition asks for a
// paint. The transition still steps it, which is why y must reach 100.
TEST_F(RuntimeTest, ObjectsOffTheStageNeverCauseAPaint) {
    auto loose = RectShape::create(0, 0, 10, 10);
    rt.advance(17);
    auto before = rt.paintedFrames();
    loose->setX(40);
    rt.transitions().to(loose, {.y = 100.0, .time = 100});
    rt.advance(200);
    EXPECT_EQ(rt.paintedFrames(), before);
    EXPECT_EQ(loose->y(), 100);
}

// The work is registered in another order than it must run in, and timer and transition both take
// 17 ms so that they fall due in the very frame that delivers the touch. A call deferred from
// inside a deferred call is kept for the following frame.
TEST_F(RuntimeTest, FrameRunsTouchesThenDeferredCallsThenTimersThenTransitions) {
    Strings order;
    auto r = addRect(0, 0, 100, 100);
    r->setTouchListener([&](const TouchEvent&) {
        order.push_back("touch");
        return true;
    });
    rt.timers().performWithDelay(17, [&](const TimerEvent&) { order.push_back("timer"); });
    rt.transitions().to(r, {.x = 1.0, .time = 17, .onComplete = [&] { order.push_back("transition"); }});
    rt.defer([&] {
        order.push_back("deferred");
        rt.defer([&] { order.push_back("deferred later"); });  // waits for the next frame
    });
    rt.queueTouch(TouchPhase::Began, {10, 10});
    rt.advance(17);
    EXPECT_EQ(order, (Strings{"touch", "deferred", "timer", "transition"}));
    rt.advance(17);
    EXPECT_EQ(order.back(), "deferred later");
}

TEST_F(RuntimeTest, TimerStartedInATouchHandlerCountsFromThatFrame) {
    std::vector<int64_t> firedAt;
    auto r = addRect(0, 0, 100, 100);
    r->setTouchListener([&](const TouchEvent&) {
        // The delay counts from the frame that delivers the touch: 510 + 1000 = 1510. Counted from
        // when the touch was queued, at 500, it would fire at 1500, within the 999 ms in which
        // nothing may fire.
        rt.timers().performWithDelay(1000, [&](const TimerEvent&) { firedAt.push_back(now()); });
        return true;
    });
    rt.advance(500);
    rt.queueTouch(TouchPhase::Began, {10, 10});
    rt.advance(10);  // the touch arrives in the frame at 510
    rt.advance(999);
    EXPECT_TRUE(firedAt.empty());
    rt.advance(1);
    EXPECT_EQ(firedAt, std::vector<int64_t>{1510});
}

TEST_F(RuntimeTest, ExceptionFromATimerGoesToTheErrorListenerAndOtherTimersStillFire) {
    int later = 0, sameFrame = 0;
    rt.timers().performWithDelay(100, [](const TimerEvent&) { throw std::runtime_error("timer broke"); });
    // Due in the same frame as the timer that throws; it must still see the clock at 100, not at a
    // later frame.
    rt.timers().performWithDelay(100, [&](const TimerEvent&) { sameFrame = static_cast<int>(now()); });
    // A count of 0 repeats without end: every 50 ms gives 2 calls by 100 ms and 20 more by 1100,
    // the 22 expected below.
    rt.timers().performWithDelay(
        50, [&](const TimerEvent&) { ++later; }, 0);
    rt.advance(100);
    EXPECT_EQ(errors, Strings{"timer broke"});
    EXPECT_EQ(sameFrame, 100);
    rt.advance(1000);
    EXPECT_EQ(later, 22);
    EXPECT_EQ(errors.size(), 1u);
}

// The rectangle added last lies on top and gets the touch first. A listener that throws counts as
// not having handled it, so the touch passes to the one below. The failing listener stays in
// place: the Ended touch adds a second error.
TEST_F(RuntimeTest, ExceptionFromATouchListenerGoesToTheErrorListenerAndTheTouchGoesOn) {
    auto below = addRect(0, 0, 100, 100);
    auto above = addRect(0, 0, 100, 100);
    int reached = 0;
    below->setTouchListener([&](const TouchEvent&) {
        ++reached;
        return true;
    });
    above->setTouchListener([](const TouchEvent&) -> bool { throw std::runtime_error("touch broke"); });
    rt.queueTouch(TouchPhase::Began, {10, 10});
    rt.advance(17);
    EXPECT_EQ(errors, Strings{"touch broke"});
    EXPECT_EQ(reached, 1);
    rt.queueTouch(TouchPhase::Ended, {10, 10});
    rt.advance(17);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(reached, 2);
}

TEST_F(RuntimeTest, ExceptionFromACompletionLeavesOtherTransitionsRunning) {
    auto a = addRect(0, 0, 10, 10);
    auto b = addRect(0, 0, 10, 10);
    rt.transitions().to(
        a, {.x = 10.0, .time = 50, .onComplete = [] { throw std::runtime_error("done broke"); }});
    rt.transitions().to(b, {.x = 100.0, .time = 100});
    // Halfway through b's 100 ms its x is 100 * 50 / 100 = 50, the movement being linear when no
    // easing is given. The completion of a throws in this same frame.
    rt.advance(50);
    EXPECT_EQ(errors, Strings{"done broke"});
    EXPECT_DOUBLE_EQ(b->x(), 50);  // stepped in the same frame
    rt.advance(50);
    EXPECT_EQ(b->x(), 100);
    EXPECT_EQ(a->x(), 10);
}

TEST_F(RuntimeTest, ExceptionFromAGuardedCallbackIsReportedAndTheRuntimeGoesOn) {
    // An int is no std::exception and has no message to pass on, so the listener gets a fixed
    // text.
    rt.guard([] { throw 42; });
    EXPECT_EQ(errors, Strings{"unknown error"});
    int fired = 0;
    rt.timers().performWithDelay(10, [&](const TimerEvent&) { ++fired; });
    rt.advance(10);
    EXPECT_EQ(fired, 1);
}

// What asked for a transition (a screen, a test's record) may be gone before the runtime is.
TEST(RuntimeEndTest, EndingTheRuntimeCallsNoRunningTransitionBack) {
    int calls = 0;
    {
        // The inner block destroys the runtime with 200 of the transition's 300 ms still to go.
        // The counter is declared outside it, so a callback made during destruction would still be
        // counted.
        Runtime ending(RuntimeOptions{});
        ending.console().setEcho(false);
        auto box = RectShape::create(0, 0, 10, 10);
        ending.stage().scenes()->insert(box);
        ending.transitions().to(
            box, {.x = 100.0, .time = 300, .onComplete = [&] { ++calls; }, .onCancel = [&] { ++calls; }});
        ending.advance(100);
    }
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace engine

namespace engine {

TEST_F(RuntimeTest, FramesWaitForTheWorldToSettleAndAStuckWorldHoldsThemBackOnce) {
    // Settles once an event of the loop has run: the answer the app was waiting for.
    bool answered = false;
    // While the check says no, the frame waits and the loop's events are run; otherwise the 20 ms
    // timer could not fire inside advance. The wait takes real time but no extra frames.
    rt.setSettledCheck([&] { return answered; });
    QTimer::singleShot(20, [&] { answered = true; });
    QElapsedTimer real;
    real.start();
    rt.advance(17);
    EXPECT_TRUE(answered);
    EXPECT_EQ(rt.frameCount(), 1u);

    // A world that never settles: the first frame waits the cap, later ones do not.
    rt.setSettledCheck([] { return false; });
    real.restart();
    rt.advance(17);
    EXPECT_GE(real.elapsed(), 5000);
    real.restart();
    // About sixty frames in under 2 real seconds show that the cap is not paid again: at 5 seconds
    // each they would take some five minutes.
    rt.advance(1000);
    EXPECT_LT(real.elapsed(), 2000);
    auto lines = rt.console().drain();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("has not answered") != std::string::npos; }),
        1);
}

// The check is asked once a frame, so the log shows where the postponed work falls: after the
// first frame's check and ahead of the second's.
TEST_F(RuntimeTest, WorkAfterTheFirstFrameRunsOnceBeforeTheSecondFrameSettles) {
    Strings order;
    rt.setSettledCheck([&] {
        order.push_back("settled");
        return true;
    });
    rt.afterFirstFrame([&] { order.push_back("after"); });
    addRect(0, 0, 10, 10);
    rt.advance(17);
    EXPECT_EQ(order, (Strings{"settled"}));
    rt.advance(33);  // two frames
    EXPECT_EQ(order, (Strings{"settled", "after", "settled", "settled"}));
}

}  // namespace engine

namespace engine {

TEST_F(RuntimeTest, LiveWorkAfterTheFirstFrameRunsOnTheLoopOnceThatFrameHasPainted) {
    rt.followRealTime();
    int ran = 0;
    rt.afterFirstFrame([&] { ++ran; });
    rt.deliverIo();
    EXPECT_EQ(ran, 0);
    addRect(0, 0, 10, 10);
    rt.frame(0);
    EXPECT_EQ(ran, 0) << "not inside the frame";
    // When following real time the work does not wait for a second frame, as it does under
    // advance; the next delivery runs it.
    rt.deliverIo();
    EXPECT_EQ(ran, 1);
    rt.frame(0);
    rt.deliverIo();
    EXPECT_EQ(ran, 1);
}

TEST_F(RuntimeTest, FollowingRealTimeSchedulesNoFrameWhileIdleAndOneWhenSomethingIsDue) {
    rt.frame(0);  // the first paint
    rt.followRealTime();
    for (int i = 0; i < 3; ++i) rt.deliverIo();
    EXPECT_EQ(rt.nextFrameInMs(), -1) << "idle: nothing wakes the loop";
    EXPECT_EQ(rt.frameCount(), 1u);

    rt.guard([&] { rt.timers().performWithDelay(500, [](const TimerEvent&) {}); });
    // The lower bound leaves room for real time that passes between setting the timer and asking.
    EXPECT_GT(rt.nextFrameInMs(), 400) << "the frame waits for the timer, not for the next tick";
    EXPECT_LE(rt.nextFrameInMs(), 500);

    auto box = addRect(0, 0, 10, 10);
    rt.guard([&] { rt.transitions().to(box, {.x = 100.0, .time = 300}); });
    EXPECT_GE(rt.nextFrameInMs(), 0);
    EXPECT_LE(rt.nextFrameInMs(), 16) << "a transition runs frame by frame";
    EXPECT_EQ(rt.frameCount(), 1u);
}

}  // namespace engine
