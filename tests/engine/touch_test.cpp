// Touch dispatch: hit testing, propagation until handled, focus, taps and tap counts, blocking,
// and objects that go away while a touch is being delivered.
#include "engine/touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime_fixture.h"

namespace engine {
namespace {

// Sends touches straight to the dispatcher, without waiting for a frame, and collects what the
// listeners hear in one log, so a test can compare both the receivers and their order.
class TouchTest : public RuntimeTest {
protected:
    void touch(TouchPhase phase, double x, double y, int id = 0) {
        rt.touches().dispatch(phase, {x, y}, id, now());
    }
    void tap(double x, double y) {
        // Both phases carry the same place and time, so this is a tap with no movement and no
        // hold. Tests advance the clock between taps to set their spacing.
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
    }
    // Logs "name:phase" for every touch the object gets; `handled` is what the listener answers.
    void listen(const std::shared_ptr<DisplayObject>& object, const std::string& name, bool handled) {
        // The name is captured by value because the listener outlives this call, whose argument
        // may be a temporary string.
        object->setTouchListener([this, name, handled](const TouchEvent& e) {
            // Indexed by the phase's numeric value, so the order of these names must follow the
            // order of the TouchPhase enumerators.
            static const char* kPhases[] = {"began", "moved", "ended", "cancelled"};
            log.push_back(name + ":" + kPhases[static_cast<int>(e.phase)]);
            return handled;
        });
    }
    void listenTaps(const std::shared_ptr<DisplayObject>& object, const std::string& name) {
        object->setTapListener([this, name](const TapEvent& e) {
            // The tap count is part of the entry: a double tap logs as "r:tap2".
            log.push_back(name + ":tap" + std::to_string(e.numTaps));
            return true;
        });
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TouchTest, TopmostObjectGetsTheTouchFirstAndItTravelsDownUntilHandled) {
    auto bottom = addRect(0, 0, 100, 100);
    auto middle = addRect(0, 0, 100, 100);
    // Added last, so it lies on top. It answers false and the touch goes on to middle, which
    // answers true, so bottom hears nothing.
    auto top = addRect(0, 0, 100, 100);
    listen(bottom, "bottom", true);
    listen(middle, "middle", true);
    listen(top, "top", false);
    touch(TouchPhase::Began, 50, 50);
    EXPECT_EQ(log, (Log{"top:began", "middle:began"}));
}

TEST_F(TouchTest, GroupGetsTheTouchAfterTheChildUnderTheFinger) {
    auto group = Group::create();
    rt.stage().scenes()->insert(group);
    auto child = addRect(10, 10, 20, 20, group);
    listen(group, "group", true);
    listen(child, "child", false);
    // The child covers 10 to 30 on both axes and declines the touch, which then goes up to its
    // group.
    touch(TouchPhase::Began, 20, 20);
    touch(TouchPhase::Began, 200, 200);  // beside the child: the group is not hit either
    EXPECT_EQ(log, (Log{"child:began", "group:began"}));
}

TEST_F(TouchTest, HitTestFollowsTheTransformedBox) {
    auto square = addRect(0, 0, 20, 20);
    square->setAnchor(0.5, 0.5);
    square->setPosition(100, 100);
    square->setRotation(45);  // a diamond reaching 14.1 units from the centre along the axes
    listen(square, "square", true);
    // 13 units from the centre: outside the unturned square, which reaches 10, but inside the
    // diamond, which reaches 14.1.
    touch(TouchPhase::Began, 113, 100);
    // A point is in the diamond when its two offsets add up to at most 14.1; here 8 + 8 = 16.
    touch(TouchPhase::Began, 108, 108);  // inside the unturned square, outside the diamond
    EXPECT_EQ(log, (Log{"square:began"}));
}

TEST_F(TouchTest, HiddenObjectsTakeTouchesOnlyWhenHitTestable) {
    auto r = addRect(0, 0, 100, 100);
    listen(r, "r", true);
    r->setVisible(false);
    touch(TouchPhase::Began, 50, 50);
    r->setVisible(true);
    r->setAlpha(0);
    touch(TouchPhase::Began, 50, 50);
    // Alpha is still 0 here, so it is the flag alone that lets the third touch through.
    r->setHitTestable(true);
    touch(TouchPhase::Began, 50, 50);
    EXPECT_EQ(log, (Log{"r:began"}));
}

TEST_F(TouchTest, ClippingContainerTakesNoTouchesOutsideItsBox) {
    auto c = Container::create(40, 40);
    c->setPosition(100, 100);
    rt.stage().scenes()->insert(c);
    auto wide = addRect(-100, -100, 200, 200, c);
    listen(wide, "wide", true);
    // The child reaches this far, but x = 150 lies beyond the 40-unit box placed at 100. The next
    // point, 110, is inside both.
    touch(TouchPhase::Began, 150, 100);
    touch(TouchPhase::Began, 110, 110);
    EXPECT_EQ(log, (Log{"wide:began"}));
}

TEST_F(TouchTest, FocusKeepsMovedAndEndedOnTheFocusedObject) {
    auto below = addRect(0, 0, 300, 300);
    auto button = addRect(0, 0, 50, 50);
    listen(below, "below", true);
    button->setTouchListener([&](const TouchEvent& e) {
        log.push_back(e.phase == TouchPhase::Began   ? "button:began"
                      : e.phase == TouchPhase::Moved ? "button:moved"
                                                     : "button:ended");
        // The start stays where the finger went down, also for the later phases sent at 200.
        EXPECT_EQ(e.start.x, 10);
        if (e.phase == TouchPhase::Began) rt.touches().setFocus(button, e.id);
        return false;  // not handled, yet the focus keeps the touch here
    });
    touch(TouchPhase::Began, 10, 10);
    // This point is outside the 50-unit button and over below, so without the focus below would
    // get it.
    touch(TouchPhase::Moved, 200, 200);
    touch(TouchPhase::Ended, 200, 200);
    EXPECT_EQ(log, (Log{"button:began", "button:moved", "button:ended"}));
    log.clear();
    touch(TouchPhase::Began, 200, 200);  // the focus ended with the touch
    EXPECT_EQ(log, (Log{"below:began"}));
}

TEST_F(TouchTest, FocusBelongsToOneFingerOnly) {
    auto left = addRect(0, 0, 100, 100);
    auto right = addRect(200, 0, 100, 100);
    listen(right, "right", true);
    left->setTouchListener([&](const TouchEvent& e) {
        log.push_back("left");
        // The focus is set for the id of the touch being delivered, so finger 2 is still hit
        // tested as usual.
        rt.touches().setFocus(left, e.id);
        return true;
    });
    touch(TouchPhase::Began, 50, 50, 1);
    touch(TouchPhase::Began, 250, 50, 2);
    // Over the right object, yet logged as "left". Finger 2 has no focus and reaches the right
    // object by position.
    touch(TouchPhase::Moved, 250, 60, 1);  // finger 1 stays with the left object
    touch(TouchPhase::Moved, 260, 60, 2);
    EXPECT_EQ(log, (Log{"left", "right:began", "left", "right:moved"}));
}

TEST_F(TouchTest, TapCountsTapsCloseInTimeAndPlace) {
    auto r = addRect(0, 0, 300, 300);
    listenTaps(r, "r");
    tap(100, 100);
    // 350 ms is the longest gap that still makes a double tap, and the next gap of 351 ms starts
    // again at one. The second tap is 10 units away on each axis, which is near enough.
    rt.advance(350);
    tap(110, 110);  // 350 ms later and near: a double tap
    rt.advance(351);
    tap(110, 110);  // 351 ms later: a new first tap
    rt.advance(100);
    tap(200, 200);  // too far from the last one
    EXPECT_EQ(log, (Log{"r:tap1", "r:tap2", "r:tap1", "r:tap1"}));
}

TEST_F(TouchTest, TouchThatMovesFarOrPressesTooLongIsNoTap) {
    auto r = addRect(0, 0, 300, 300);
    listenTaps(r, "r");
    struct Case {
        double moveBy;
        int64_t holdMs;
        bool tap;
    };
    // Each limit is tried at its edge and just past it: moving 10 units or holding for 1000 ms is
    // still a tap, 10.5 units or 1001 ms is not.
    const Case cases[] = {{10, 0, true}, {10.5, 0, false}, {0, 1000, true}, {0, 1001, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moveBy << " units, " << c.holdMs << " ms");
        log.clear();
        rt.advance(1000);  // far apart, so none counts as a second tap
        touch(TouchPhase::Began, 100, 100);
        touch(TouchPhase::Moved, 100 + c.moveBy, 100);
        rt.advance(c.holdMs);
        // The finger lifts where it went down, so the 10.5 case fails on the movement in between,
        // not on the distance at the end.
        touch(TouchPhase::Ended, 100, 100);
        EXPECT_EQ(log.size(), c.tap ? 1u : 0u);
    }
}

TEST_F(TouchTest, TouchesAreBlockedWhileAnAlertOrTheActivityIndicatorShows) {
    auto r = addRect(0, 0, 300, 300);
    listen(r, "r", true);
    listenTaps(r, "r");
    // Each entry switches one kind of blocking on or off, so the same steps run for both. An alert
    // has no off switch and goes away by being answered.
    const std::function<void(bool)> blockers[] = {
        [&](bool on) {
            if (on) rt.natives().showAlert("Title", "Message", {"OK"});
            else rt.natives().answer(1);
        },
        [&](bool on) { rt.natives().setActivityIndicator(on); },
    };
    for (const auto& block : blockers) {
        log.clear();
        block(true);
        touch(TouchPhase::Began, 50, 50);
        block(false);
        touch(TouchPhase::Ended, 50, 50);  // the touch began while blocked: it stays ignored
        EXPECT_TRUE(log.empty());
        rt.advance(1000);
        tap(50, 50);
        // The touch listener hears the end before the tap is reported, and answering true there
        // does not suppress the tap.
        EXPECT_EQ(log, (Log{"r:began", "r:ended", "r:tap1"}));
    }
}

TEST_F(TouchTest, WhileTheActivityIndicatorShowsOnlyReachableObjectsTakeTouches) {
    auto background = addRect(0, 0, 300, 300);
    auto holder = Group::create();
    rt.stage().scenes()->insert(holder);
    auto inside = addRect(300, 0, 100, 100, holder);
    auto button = addRect(0, 0, 100, 100);  // above the background
    listenTaps(background, "background");
    listenTaps(inside, "inside");
    listenTaps(button, "button");
    background->setReachableDuringActivity(true);
    // The flag is set on the group alone; the rectangle inside takes it from its parent.
    holder->setReachableDuringActivity(true);
    rt.natives().setActivityIndicator(true);
    tap(50, 50);   // the button is not reachable: the tap goes on to the background
    // x = 350 is beyond the background, which ends at 300, so only the rectangle in the group can
    // take this tap.
    tap(350, 50);  // reachable through its group
    EXPECT_EQ(log, (Log{"background:tap1", "inside:tap1"}));
    log.clear();
    rt.advance(1000);
    // The indicator is still on and the flags are still set, so this shows that an alert overrides
    // them.
    rt.natives().showAlert("Title", "Message", {"OK"});  // an alert still blocks everything
    tap(50, 50);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, ObjectRemovingItselfInItsHandlerGetsNoFurtherTouches) {
    auto below = addRect(0, 0, 300, 300);
    listen(below, "below", false);
    std::weak_ptr<RectShape> weak;
    {
        // The inner scope drops the test's own reference, so that afterwards only the engine could
        // keep the button alive.
        auto button = addRect(0, 0, 100, 100);
        weak = button;
        rt.transitions().to(button, {.x = 50.0, .time = 1000});
        // The listener holds a raw pointer because the button owns its listener: a shared pointer
        // in the capture would form a cycle and the button would never be freed.
        button->setTouchListener([&, raw = button.get()](const TouchEvent& e) {
            log.push_back("button");
            // Focus is set just before the removal, to show that neither the focus nor the running
            // transition holds on to a removed object.
            rt.touches().setFocus(raw->shared_from_this(), e.id);
            raw->removeSelf();
            return true;
        });
    }
    // Queued instead of dispatched directly, so that it is delivered within a frame and the
    // cleanup at that frame's end runs.
    rt.queueTouch(TouchPhase::Began, {10, 10});
    rt.advance(17);
    EXPECT_TRUE(weak.expired());  // freed at the end of the frame that removed it
    touch(TouchPhase::Moved, 12, 12);
    touch(TouchPhase::Ended, 12, 12);
    // The button handled the first touch, so below has no "began"; with the focus gone, the later
    // phases are hit tested and reach it.
    EXPECT_EQ(log, (Log{"button", "below:moved", "below:ended"}));
    EXPECT_FALSE(rt.transitions().anyRunning());
}

TEST_F(TouchTest, ObjectsInsideAGroupRemovedByAListenerGetNoFurtherTouches) {
    auto group = Group::create();
    rt.stage().scenes()->insert(group);
    auto lower = addRect(0, 0, 100, 100, group);
    auto upper = addRect(0, 0, 100, 100, group);
    listen(lower, "lower", true);
    upper->setTouchListener([&](const TouchEvent&) {
        log.push_back("upper");
        // The listener answers false, so the touch would go on to lower, which is at the same
        // place. Lower must be skipped because its group has left the tree, though it was not
        // removed itself.
        group->removeSelf();
        return false;
    });
    touch(TouchPhase::Began, 50, 50);
    EXPECT_EQ(log, (Log{"upper"}));
}

TEST_F(TouchTest, FocusedObjectInsideARemovedGroupGetsNoFurtherTouches) {
    auto group = Group::create();
    rt.stage().scenes()->insert(group);
    auto button = addRect(0, 0, 100, 100, group);
    button->setTouchListener([&](const TouchEvent& e) {
        log.push_back("button");
        rt.touches().setFocus(button, e.id);
        return true;
    });
    touch(TouchPhase::Began, 50, 50);
    // The group is removed, not the focused button, and the test still holds both pointers. The
    // focus must therefore end because the button is out of the tree, not because it was freed.
    group->removeSelf();
    touch(TouchPhase::Moved, 60, 60);
    touch(TouchPhase::Ended, 60, 60);
    EXPECT_EQ(log, (Log{"button"}));
}

}  // namespace
}  // namespace engine
