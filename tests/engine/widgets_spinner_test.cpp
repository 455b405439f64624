// Spinners: steps while started, still when stopped, and no timer left running once removed.
#include "engine/widgets/spinner.h"

#include <gtest/gtest.h>

#include "widgets_fixture.h"

namespace engine {
namespace {

using SpinnerTest = WidgetTest;

TEST_F(SpinnerTest, TurnsOneStepPerPeriodWhileStarted) {
    SpinnerOptions o;
    o.deltaAngle = 30;
    o.incrementEvery = 100;
    auto s = Spinner::create(rt, o);
    rt.stage().scenes()->insert(s);
    s->start();
    s->start();  // a second start keeps the one cadence
    rt.advance(99);
    EXPECT_EQ(s->angle(), 0);
    rt.advance(1);
    EXPECT_EQ(s->angle(), 30);
    rt.advance(1100);  // twelve steps in all: once round
    EXPECT_EQ(s->angle(), 0);
    s->stop();
    EXPECT_FALSE(s->isSpinning());
    rt.advance(500);
    EXPECT_EQ(s->angle(), 0);
}

TEST_F(SpinnerTest, RemovedSpinnerStopsItsTimer) {
    auto s = Spinner::create(rt);
    rt.stage().scenes()->insert(s);
    s->start();
    s->removeSelf();
    rt.advance(200);
    EXPECT_FALSE(s->isSpinning());
    EXPECT_EQ(rt.timers().nextDueMs(), -1);
}

TEST_F(SpinnerTest, DestroyedSpinnerLeavesNoTimer) {
    {
        auto s = Spinner::create(rt);
        s->start();
    }
    EXPECT_EQ(rt.timers().nextDueMs(), -1);
}

}  // namespace
}  // namespace engine
