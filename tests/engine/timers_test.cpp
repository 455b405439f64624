// Timers on the virtual clock: due times, repeat counts and cadence, cancel, pause and resume.
#include "engine/timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime_fixture.h"

namespace engine {
namespace {

using TimerTest = RuntimeTest;

TEST_F(TimerTest, OneShotFiresOnceAtItsDueTimeAndNotBefore) {
    std::vector<int64_t> firedAt;
    rt.timers().performWithDelay(1000, [&](const TimerEvent&) { firedAt.push_back(now()); });
    // One millisecond short of the due time; the next step lands exactly on 1000, which already
    // counts as due.
    rt.advance(999);
    EXPECT_TRUE(firedAt.empty());
    rt.advance(1);
    EXPECT_EQ(firedAt, std::vector<int64_t>{1000});
    rt.advance(5000);
    EXPECT_EQ(firedAt.size(), 1u);
}

TEST_F(TimerTest, RepeatingTimerFiresOncePerPeriodCrossedAndStopsAtItsCount) {
    std::vector<int> counts;
    std::vector<int64_t> firedAt;
    // A period of 40 ms does not match the frame step, so a firing can come a little after its due
    // time.
    auto timer = rt.timers().performWithDelay(
        40,
        [&](const TimerEvent& e) {
            counts.push_back(e.count);
            firedAt.push_back(now());
        },
        5);
    rt.advance(10000);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5}));
    // Each firing happens in the first frame at or after k * 40 ms: the cadence does not drift.
    for (size_t k = 0; k < firedAt.size(); ++k) {
        // Due times are multiples of the period, not the last firing plus 40. The fifth is due at
        // 200 and must come before 217; if lateness carried over from one firing to the next, it
        // could add up past that bound.
        int64_t due = 40 * static_cast<int64_t>(k + 1);
        EXPECT_GE(firedAt[k], due);
        EXPECT_LT(firedAt[k], due + 17);
    }
    EXPECT_FALSE(timer.active());
}

TEST(TimerQueueTest, BigAdvanceFiresEveryPeriodInOrderAndKeepsTheCadence) {
    TimerQueue queue;
    std::vector<int> counts;
    queue.performWithDelay(
        100, [&](const TimerEvent& e) { counts.push_back(e.count); }, 0);
    // One call crosses ten periods, and each gets its own firing. The next due time stays on the
    // grid at 11 * 100 = 1100, not 1050 + 100 = 1150.
    queue.fireDue(1050);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(queue.nextDueMs(), 1100);
}

TEST(TimerQueueTest, TimersFireInTheOrderTheyFallDueThenInCreationOrder) {
    TimerQueue queue;
    std::string order;
    queue.performWithDelay(300, [&](const TimerEvent&) { order += 'a'; });
    queue.performWithDelay(100, [&](const TimerEvent&) { order += 'b'; });
    queue.performWithDelay(300, [&](const TimerEvent&) { order += 'c'; });
    queue.performWithDelay(
        200, [&](const TimerEvent&) { order += 'd'; }, 2);
    queue.fireDue(1000);
    // By due time: b at 100, d at 200, a and c at 300 in creation order, then the second firing of
    // d at 400.
    EXPECT_EQ(order, "bdacd");
}

TEST(TimerQueueTest, ForeverTimerRunsUntilCancelled) {
    // Both 0 and -1 mean no limit.
    for (int iterations : {0, -1}) {
        SCOPED_TRACE(iterations);
        TimerQueue queue;
        int fired = 0;
        auto timer = queue.performWithDelay(
            10, [&](const TimerEvent&) { ++fired; }, iterations);
        queue.fireDue(10000);
        // 10000 / 10 = 1000 firings, the one due exactly at 10000 included.
        EXPECT_EQ(fired, 1000);
        EXPECT_TRUE(timer.active());
        timer.cancel();
        queue.fireDue(20000);
        EXPECT_EQ(fired, 1000);
        // -1 says that nothing is waiting, so a cancelled timer leaves no due time behind.
        EXPECT_EQ(queue.nextDueMs(), -1);
    }
}

TEST_F(TimerTest, CancelledTimerNeverFires) {
    int fired = 0;
    auto timer = rt.timers().performWithDelay(100, [&](const TimerEvent&) { ++fired; });
    rt.advance(50);
    timer.cancel();
    EXPECT_FALSE(timer.active());
    rt.advance(1000);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, RepeatingTimerCancelledInsideItsCallbackStopsThere) {
    std::vector<int> counts;
    // Declared before the call so that the callback can capture it by reference; it holds the real
    // handle by the time the first firing comes at 100 ms.
    Timer timer;
    timer = rt.timers().performWithDelay(
        100,
        [&](const TimerEvent& e) {
            counts.push_back(e.count);
            // The cancel comes while the timer is firing, so the queue must not schedule it again
            // afterwards; 2000 ms would otherwise give 20 firings.
            if (e.count == 3) timer.cancel();
        },
        0);
    rt.advance(2000);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimerTest, PausedTimerKeepsItsRemainingTimeUntilResumed) {
    int fired = 0;
    auto timer = rt.timers().performWithDelay(1000, [&](const TimerEvent&) { ++fired; });
    rt.advance(400);
    timer.pause();
    rt.advance(5000);
    EXPECT_EQ(fired, 0);
    // Paused is not finished: the handle stays active.
    EXPECT_TRUE(timer.active());
    timer.resume();
    // 400 ms had passed before the pause, so 600 remain. The 5000 ms spent paused do not count,
    // and the timer fires 599 + 1 ms after resuming.
    rt.advance(599);
    EXPECT_EQ(fired, 0);
    rt.advance(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, TimerStartedByAnotherTimerCountsFromThatFrame) {
    std::vector<int64_t> firedAt;
    rt.timers().performWithDelay(1000, [&](const TimerEvent&) {
        // The inner delay counts from the frame at 1000 in which the outer timer fires, so it is
        // due at 1500.
        rt.timers().performWithDelay(500, [&](const TimerEvent&) { firedAt.push_back(now()); });
    });
    rt.advance(1499);
    EXPECT_TRUE(firedAt.empty());
    rt.advance(1);
    EXPECT_EQ(firedAt, std::vector<int64_t>{1500});
}

TEST_F(TimerTest, HandleOfAFinishedTimerIsInactiveAndHarmless) {
    auto timer = rt.timers().performWithDelay(10, [](const TimerEvent&) {});
    rt.advance(100);
    EXPECT_FALSE(timer.active());
    timer.pause();
    timer.resume();
    timer.cancel();
    // A default-constructed handle, never tied to a timer, also reads as inactive.
    EXPECT_FALSE(Timer().active());
}

}  // namespace
}  // namespace engine
