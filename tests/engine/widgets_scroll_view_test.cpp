// Scroll views: dragging, the rubber band and bounce at the ends, gliding, limit events,
// locking, content that grows, programmed scrolling, and touches shared with buttons inside.
#include "engine/widgets/scroll_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/button.h"
#include "widgets_fixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

class ScrollViewTest : public WidgetTest {
protected:
    // A 200 x 300 view with its top-left corner at the origin over 1000 units of content.
    std::shared_ptr<ScrollView> addView(ScrollViewOptions o = {}) {
        o.width = 200;
        o.height = 300;
        o.listener = [this](const ScrollEvent& e) {
            static const char* kDirections[] = {"up", "down", "left", "right"};
            if (e.phase == ScrollPhase::LimitReached)
                log.push_back(std::string("limit:") + kDirections[static_cast<int>(e.direction)]);
            if (e.phase == ScrollPhase::Ended) log.push_back("ended");
        };
        auto v = ScrollView::create(rt, o);
        v->setAnchor(0, 0);
        rt.stage().scenes()->insert(v);
        auto page = RectShape::create(0, 0, 200, 1000);
        page->setAnchor(0, 0);
        v->insert(page);
        return v;
    }
    // A button in the content, 100 x 40, centred at (100, 100) of the content.
    std::shared_ptr<Button> addButtonTo(ScrollView& view) {
        ButtonOptions o;
        o.shape = ButtonShape::Rect;
        o.width = 100;
        o.height = 40;
        o.onRelease = [this](const ButtonEvent&) { log.push_back("release"); };
        o.onEvent = [this](const ButtonEvent& e) {
            if (e.phase == TouchPhase::Cancelled) log.push_back("cancelled");
        };
        auto b = Button::create(rt, o);
        b->setPosition(100, 100);
        view.insert(b);
        return b;
    }
    double y(const ScrollView& v) const { return v.contentPosition().y; }
    Log log;
};

TEST_F(ScrollViewTest, SlowDragMovesTheContentWithTheFingerAndStaysWhereLeft) {
    auto v = addView();
    drag({100, 250}, {100, 150}, 10, false);
    EXPECT_DOUBLE_EQ(y(*v), -100);
    rt.advance(200);  // the finger rests before it lifts: no glide
    touch(TouchPhase::Ended, 100, 150);
    rt.advance(1000);
    EXPECT_DOUBLE_EQ(y(*v), -100);
    EXPECT_EQ(v->contentPosition().x, 0);  // the content is no wider than the view
}

TEST_F(ScrollViewTest, ButtonInsideGetsItsTapButADragScrollsInstead) {
    auto v = addView();
    auto b = addButtonTo(*v);
    tap(100, 100);
    EXPECT_EQ(log, Log{"release"});

    log.clear();
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Moved, 100, 95);  // within the threshold: still the button's
    EXPECT_TRUE(b->isPressed());
    EXPECT_DOUBLE_EQ(y(*v), 0);
    touch(TouchPhase::Moved, 100, 40);
    EXPECT_FALSE(b->isPressed());
    EXPECT_DOUBLE_EQ(y(*v), -60);  // the content keeps under the finger from where it went down
    touch(TouchPhase::Moved, 100, 40);
    rt.advance(200);
    touch(TouchPhase::Ended, 100, 40);
    EXPECT_EQ(log, (Log{"cancelled", "ended"}));
}

TEST_F(ScrollViewTest, PullBeyondAnEndStretchesHalfAndBouncesBackAfterRelease) {
    struct Case {
        Point from, to;
        double stretched, rest;
        const char* limit;
    };
    const Case cases[] = {
        {{100, 50}, {100, 250}, 100, 0, "limit:down"},          // the top pulled down 200
        {{100, 280}, {100, 20}, -700 - 130, -700, "limit:up"},  // lower end: 1000 - 300
    };
    for (const auto& c : cases) {
        log.clear();
        auto v = addView();
        if (c.rest < 0) v->scrollToPosition({}, -700, 0);
        drag(c.from, c.to, 10, false);
        EXPECT_DOUBLE_EQ(y(*v), c.stretched);
        touch(TouchPhase::Ended, c.to.x, c.to.y);
        EXPECT_EQ(log, (Log{"ended", c.limit}));
        rt.advance(400);
        EXPECT_DOUBLE_EQ(y(*v), c.rest);
        v->removeSelf();
    }
}

TEST_F(ScrollViewTest, WithoutBounceTheContentStopsAtTheEnd) {
    ScrollViewOptions o;
    o.isBounceEnabled = false;
    auto v = addView(o);
    drag({100, 50}, {100, 250}, 10, false);
    EXPECT_DOUBLE_EQ(y(*v), 0);
}

TEST_F(ScrollViewTest, ContentAsNarrowAsTheViewDoesNotMoveSideways) {
    auto v = addView();  // both directions allowed; the content overflows only downwards
    drag({100, 250}, {160, 150}, 10, false);
    EXPECT_DOUBLE_EQ(v->contentPosition().x, 0);
    EXPECT_DOUBLE_EQ(y(*v), -100);
}

TEST_F(ScrollViewTest, QuickReleaseGlidesOnAndComesToRestInside) {
    auto v = addView();
    drag({100, 250}, {100, 150}, 5);
    double released = y(*v);
    rt.advance(100);
    EXPECT_LT(y(*v), released);  // still moving on
    rt.advance(1000);
    EXPECT_LT(y(*v), -150);
    EXPECT_GE(y(*v), -700);
    EXPECT_EQ(log, (Log{"ended"}));
}

TEST_F(ScrollViewTest, GlideIntoTheEndReportsTheLimitAndSettlesOnIt) {
    auto v = addView();
    v->scrollToPosition({}, -500, 0);
    drag({100, 290}, {100, 190}, 5);  // a flick that would carry far past the lower end
    rt.advance(1500);
    EXPECT_DOUBLE_EQ(y(*v), -700);
    EXPECT_EQ(log, (Log{"ended", "limit:up"}));
}

TEST_F(ScrollViewTest, DragArrivingAtAnEndReportsItOnce) {
    ScrollViewOptions o;
    o.isBounceEnabled = false;
    auto v = addView(o);
    v->scrollToPosition({}, -50, 0);
    drag({100, 100}, {100, 200}, 10, false);  // reaches the top halfway
    EXPECT_EQ(log, (Log{"limit:down"}));
}

TEST_F(ScrollViewTest, LockedViewReportsButDoesNotMoveAndLeavesDragsToButtons) {
    auto v = addView();
    auto b = addButtonTo(*v);
    v->setIsLocked(true);
    drag({100, 250}, {100, 50});
    EXPECT_DOUBLE_EQ(y(*v), 0);
    EXPECT_EQ(log, (Log{"ended"}));

    log.clear();
    drag({100, 100}, {100, 30}, 3, false);
    EXPECT_DOUBLE_EQ(y(*v), 0);
    EXPECT_FALSE(b->isPressed());  // the finger left the button, which kept the touch
    touch(TouchPhase::Moved, 100, 100);
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(log, (Log{"release"}));
}

TEST_F(ScrollViewTest, HorizontalViewLeavesVerticalDragsToItsButtons) {
    ScrollViewOptions o;
    o.verticalScrollDisabled = true;
    auto v = addView(o);
    v->setScrollWidth(600);
    addButtonTo(*v);
    drag({100, 100}, {100, 140}, 4, false);
    EXPECT_TRUE(log.empty());
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(log, (Log{"release"}));

    log.clear();
    drag({100, 100}, {40, 100}, 4, false);
    EXPECT_EQ(log, (Log{"cancelled"}));
    EXPECT_DOUBLE_EQ(v->contentPosition().x, -60);
    EXPECT_DOUBLE_EQ(y(*v), 0);
}

TEST_F(ScrollViewTest, RangeGrowsWithInsertedContentAndProgrammedScrollsStayInIt) {
    auto v = addView();
    EXPECT_DOUBLE_EQ(v->scrollHeight(), 1000);
    auto more = RectShape::create(0, 1000, 200, 500);
    more->setAnchor(0, 0);
    v->insert(more);
    EXPECT_DOUBLE_EQ(v->scrollHeight(), 1500);
    v->setScrollHeight(1800);
    EXPECT_DOUBLE_EQ(v->scrollHeight(), 1800);

    bool done = false;
    v->scrollToPosition({}, -5000, 300, [&] { done = true; });
    rt.advance(150);
    EXPECT_FALSE(done);
    EXPECT_GT(y(*v), -1500);
    rt.advance(200);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(y(*v), -1500);  // 1800 less the view's 300
    v->scrollToPosition(std::nan(""), 40, 0);
    EXPECT_DOUBLE_EQ(y(*v), 0);
    EXPECT_DOUBLE_EQ(v->contentPosition().x, 0);
}

TEST_F(ScrollViewTest, TouchOutsideTheViewDoesNotReachItsClippedContent) {
    auto v = addView();
    auto b = addButtonTo(*v);
    b->setY(400);  // content below the view's lower edge
    tap(100, 400);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace engine
