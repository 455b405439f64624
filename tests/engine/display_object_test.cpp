// Display objects: anchors, transforms, group extents, drawing order, detachment and lifetime.
#include "engine/display_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/group.h"
#include "runtime_fixture.h"

namespace engine {
namespace {

// The tolerance of 1e-9 absorbs the rounding that turning by an angle leaves behind, so a box
// turned by 90 degrees can still be compared with whole numbers. A failure is reported at a line
// in here, which is why a caller that loops adds a trace of its own.
void expectRect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

TEST(DisplayObjectTest, AnchorPlacesTheBoxAroundThePosition) {
    struct Case {
        double ax, ay, left, top;
    };
    // The anchor is a fraction of the size that is taken off the position: left = 100 - ax * 40
    // and top = 50 - ay * 20. For {0.5, 0.5} that gives 80 and 40. The case {1, 0} gives 60 and 50
    // and would catch the two axes being mixed up.
    const Case cases[] = {{0, 0, 100, 50}, {0.5, 0.5, 80, 40}, {1, 1, 60, 30}, {1, 0, 60, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay);
        auto r = RectShape::create(100, 50, 40, 20);
        r->setAnchor(c.ax, c.ay);
        expectRect(r->contentBounds(), c.left, c.top, 40, 20);
    }
}

TEST(DisplayObjectTest, RotationAndScaleTurnTheBoxAboutItsAnchor) {
    auto r = RectShape::create(100, 50, 40, 20);
    r->setRotation(90);
    // The shape keeps its default anchor, the middle, so a quarter turn swaps the sides around
    // (100, 50): 20 wide and 40 high, starting at 100 - 10 and 50 - 20.
    expectRect(r->contentBounds(), 90, 30, 20, 40);
    r->setRotation(0);
    // The rotation went back to 0 first, so this checks scaling alone: 40 * 2 = 80 wide and 20 *
    // 0.5 = 10 high, still centred on (100, 50), hence 60 and 45.
    r->setScale(2, 0.5);
    expectRect(r->contentBounds(), 60, 45, 80, 10);
}

TEST(DisplayObjectTest, NestedTransformsMapBothWays) {
    auto outer = Group::create();
    outer->setPosition(10, 20);
    outer->setRotation(30);
    outer->setScale(2, 2);
    auto inner = Group::create();
    inner->setPosition(5, -3);
    inner->setRotation(-75);
    outer->insert(inner);
    auto leaf = RectShape::create(7, 9, 4, 6);
    inner->insert(leaf);

    // A point away from both the corner and the middle, so that a swapped axis or a wrong sign on
    // the way back cannot cancel out.
    Point local{1.5, 2.5};
    Point content = leaf->localToContent(local);
    Point back = leaf->contentToLocal(content);
    EXPECT_NEAR(back.x, local.x, 1e-9);
    EXPECT_NEAR(back.y, local.y, 1e-9);
    // The leaf's centre: its anchor point, (7, 9) in the inner group.
    Point centre = leaf->localToContent({2, 3});
    // A rectangle counts local points from its top left corner, so the middle of a 4 by 6 box is
    // (2, 3), while a group counts from its own origin. Both must land on the same content point.
    Point expected = inner->localToContent({7, 9});
    EXPECT_NEAR(centre.x, expected.x, 1e-9);
    EXPECT_NEAR(centre.y, expected.y, 1e-9);
    // The inner group's origin is at (5, -3) in the outer one, scaled by 2 and turned by 30 degrees.
    constexpr double kSixth = std::numbers::pi / 6;
    Point origin = inner->localToContent({0, 0});
    // Turning (x, y) gives x * cos - y * sin and x * sin + y * cos; with y = -3 the signs come out
    // as written here and below. The inner group's own turn of -75 degrees plays no part, since it
    // turns about this very origin.
    EXPECT_NEAR(origin.x, 10 + 2 * (5 * std::cos(kSixth) + 3 * std::sin(kSixth)), 1e-9);
    EXPECT_NEAR(origin.y, 20 + 2 * (5 * std::sin(kSixth) - 3 * std::cos(kSixth)), 1e-9);
}

TEST(DisplayObjectTest, GroupSizeIsTheExtentOfItsVisibleChildren) {
    auto group = Group::create();
    auto a = RectShape::create(10, 10, 20, 20);  // 0..20
    auto b = RectShape::create(50, 30, 20, 10);  // 40..60 x 25..35
    group->insert(a);
    group->insert(b);
    // The extent joins 0..20 by 0..20 with 40..60 by 25..35, gaps included, which gives 60 by 35.
    // Hiding b below must shrink it again without b being taken out of the group.
    expectRect(group->ownBounds(), 0, 0, 60, 35);
    b->setVisible(false);
    expectRect(group->ownBounds(), 0, 0, 20, 20);
    group->setWidth(500);  // a group's size follows its children
    EXPECT_EQ(group->width(), 20);
}

TEST(DisplayObjectTest, ContainerBoxIsCentredOnItsAnchorWhateverItHolds) {
    auto c = Container::create(40, 20);
    // The child is far larger than the box: a plain group would grow to 400 by 400, the container
    // has to stay at 40 by 20.
    c->insert(RectShape::create(0, 0, 400, 400));
    EXPECT_EQ(c->width(), 40);
    // The clip box is in the container's own coordinates, whose origin is its middle: -40 / 2 and
    // -20 / 2. Moving the container to (100, 100) shifts the same box to 80 and 90 in content
    // coordinates.
    expectRect(c->clipRect(), -20, -10, 40, 20);
    c->setPosition(100, 100);
    expectRect(c->contentBounds(), 80, 90, 40, 20);
}

TEST(DisplayObjectTest, InsertOrderIsDrawingOrderAndInsertMovesBetweenParents) {
    auto first = Group::create(), second = Group::create();
    auto a = RectShape::create(0, 0, 1, 1), b = RectShape::create(0, 0, 1, 1),
         c = RectShape::create(0, 0, 1, 1);
    first->insert(a);
    first->insert(b);
    // Index 0 is the back of the drawing order, so c goes under a and b.
    first->insert(0, c);
    // Comparing shared pointers compares identity, so this checks the very objects and not just
    // equal-looking ones.
    EXPECT_EQ(first->children(), (std::vector<std::shared_ptr<DisplayObject>>{c, a, b}));
    first->toFront(c);
    first->toBack(b);
    EXPECT_EQ(first->children(), (std::vector<std::shared_ptr<DisplayObject>>{b, a, c}));
    // No removal is asked for: inserting a into the second group has to take it out of the first,
    // which leaves b and c there.
    second->insert(a);
    EXPECT_EQ(first->numChildren(), 2u);
    EXPECT_EQ(a->parent(), second);
    first->insert(first);  // a group cannot hold itself, nor what holds it
    // This puts first inside second, so the insert after it would close a loop of parents. That
    // one must be refused and leave both groups as they were: two children in first, no parent for
    // second.
    second->insert(first);
    first->insert(second);
    EXPECT_EQ(first->numChildren(), 2u);
    EXPECT_EQ(second->parent(), nullptr);
}

TEST(DisplayObjectTest, VisibilityAndAlphaOfAncestorsCount) {
    Stage stage(100, 100);
    auto group = Group::create();
    stage.scenes()->insert(group);
    auto r = RectShape::create(0, 0, 1, 1);
    EXPECT_FALSE(r->effectivelyVisible());  // not on a stage
    group->insert(r);
    EXPECT_TRUE(r->effectivelyVisible());
    group->setAlpha(0);
    EXPECT_FALSE(r->effectivelyVisible());
    // Back to 1 before the next check, so that what hides r there is the hidden ancestor two
    // levels up and nothing else.
    group->setAlpha(1);
    stage.scenes()->setVisible(false);
    EXPECT_FALSE(r->effectivelyVisible());
}

TEST(DisplayObjectTest, OnlyChangesToObjectsOnTheStageMarkItDirty) {
    Stage stage(100, 100);
    auto r = RectShape::create(0, 0, 10, 10);
    // Cleared up front so that the flag's state after construction does not matter. The change
    // that follows is made while r has no stage to mark.
    stage.clearDirty();
    r->setX(5);
    EXPECT_FALSE(stage.dirty());
    stage.scenes()->insert(r);
    EXPECT_TRUE(stage.dirty());
    stage.clearDirty();
    r->setX(5);  // the same value: nothing to paint
    EXPECT_FALSE(stage.dirty());
    r->setX(6);
    EXPECT_TRUE(stage.dirty());
}

using LifetimeTest = RuntimeTest;

TEST_F(LifetimeTest, RemovedGroupDetachesEverythingInsideAtOnce) {
    auto group = Group::create();
    rt.stage().scenes()->insert(group);
    // The child goes into the group, not straight onto the stage, so its link to the stage runs
    // through the group that is about to leave.
    auto child = addRect(0, 0, 10, 10, group);
    group->removeSelf();
    EXPECT_TRUE(group->removed());
    EXPECT_EQ(group->parent(), nullptr);
    EXPECT_EQ(rt.stage().scenes()->numChildren(), 0u);
    EXPECT_EQ(child->stage(), nullptr);
    EXPECT_FALSE(child->effectivelyVisible());
    EXPECT_EQ(child->parent(), group);  // what is inside stays together
}

TEST_F(LifetimeTest, RemovedObjectLivesUntilTheFrameEndsThenGoes) {
    std::weak_ptr<DisplayObject> weak;
    {
        // The inner scope drops the test's own strong reference, which leaves the engine as the
        // sole owner.
        auto r = addRect(0, 0, 10, 10);
        weak = r;
    }
    // The pointer from lock() dies at the end of this statement. If the object is still alive on
    // the next line, it is the engine that keeps it until the frame is over.
    weak.lock()->removeSelf();
    EXPECT_FALSE(weak.expired());  // a dispatch may still be walking it
    rt.advance(1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(LifetimeTest, TimerHoldingAWeakReferenceSeesTheRemovedObjectGoneAfterTheFrame) {
    // The shared pointer is a temporary, so the test keeps nothing alive and the timers depend on
    // what the engine holds.
    std::weak_ptr<DisplayObject> weak = addRect(0, 0, 10, 10);
    bool sameFrameSawRemoved = false, laterSawNothing = false;
    rt.timers().performWithDelay(100, [&](const TimerEvent&) {
        if (auto o = weak.lock()) o->removeSelf();
    });
    // Due at the same time as the timer above and added after it, so it runs second in the same
    // frame: the object is already marked removed but can still be locked. The timer at 200 runs
    // in a later frame and finds nothing.
    rt.timers().performWithDelay(100, [&](const TimerEvent&) {
        auto o = weak.lock();
        sameFrameSawRemoved = o && o->removed();
    });
    rt.timers().performWithDelay(200, [&](const TimerEvent&) { laterSawNothing = !weak.lock(); });
    rt.advance(300);
    EXPECT_TRUE(sameFrameSawRemoved);
    EXPECT_TRUE(laterSawNothing);
}

TEST_F(LifetimeTest, ReinsertedObjectIsNoLongerRemoved) {
    auto r = addRect(0, 0, 10, 10);
    r->removeSelf();
    // Inserted again before the frame ends, while the removal is still waiting to be completed.
    // Advancing by 20 below passes that point and shows that the old removal does not strike the
    // object after all.
    rt.stage().overlay()->insert(r);
    EXPECT_FALSE(r->removed());
    EXPECT_EQ(r->stage(), &rt.stage());
    rt.advance(20);
    EXPECT_TRUE(r->effectivelyVisible());
}

}  // namespace
}  // namespace engine
