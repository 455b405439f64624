// Buttons: the phases of a touch, the finger leaving and coming back, the pressed look of
// pictures and shapes, labels, disabling, and a button removed by its own handler.
#include "engine/widgets/button.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "widgets_fixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Drives buttons with synthetic touches and compares what their handlers report, and how they
// look, with what is expected. addButton wires the handlers to the shared log, so the order of
// entries is the order of the calls. phaseName makes an entry's text by using the phase's value as
// an index, which ties its table to the enum's order. touch() runs a frame before it returns, so a
// check right after it sees the result.
const char* phaseName(TouchPhase p) {
    static const char* kNames[] = {"began", "moved", "ended", "cancelled"};
    return kNames[static_cast<int>(p)];
}

class ButtonTest : public WidgetTest {
protected:
    // A 100 x 40 rectangle button centred at (100, 100): it spans 50..150, 80..120.
    std::shared_ptr<Button> addButton(ButtonOptions o = {}) {
        // The shape, size and three handlers given here replace whatever the caller set; other
        // options, such as fillColor, pass through.
        o.shape = ButtonShape::Rect;
        o.width = 100;
        o.height = 40;
        o.onPress = [this](const ButtonEvent&) { log.push_back("press"); };
        o.onRelease = [this](const ButtonEvent&) { log.push_back("release"); };
        o.onEvent = [this](const ButtonEvent& e) {
            log.push_back(std::string(phaseName(e.phase)) + (e.inside ? "" : ":outside"));
        };
        auto b = Button::create(rt, o);
        b->setPosition(100, 100);
        rt.stage().scenes()->insert(b);
        return b;
    }
    Log log;
};

TEST_F(ButtonTest, ReportsEveryPhaseAndReleasesOnlyOverTheButton) {
    struct Case {
        double endX;
        Log expected;
    };
    // The right edge is at x 150, so 140 is still over the button and 160 is off it. onPress comes
    // before the began event and onRelease before the ended one; lifting outside gives no release.
    const Case cases[] = {
        {140, {"press", "began", "moved", "release", "ended"}},
        {160, {"press", "began", "moved:outside", "ended:outside"}},
    };
    for (const auto& c : cases) {
        log.clear();
        auto b = addButton();
        touch(TouchPhase::Began, 100, 100);
        EXPECT_TRUE(b->isPressed());
        touch(TouchPhase::Moved, c.endX, 100);
        touch(TouchPhase::Ended, c.endX, 100);
        EXPECT_EQ(log, c.expected) << "lifted at x " << c.endX;
        EXPECT_FALSE(b->isPressed());
        // Without this the next round's button would lie over this one at the same place.
        b->removeSelf();
    }
}

TEST_F(ButtonTest, FingerLeavingShowsTheRestingLookAndComingBackPressesAgain) {
    auto b = addButton();
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Moved, 100, 130);  // below the button
    EXPECT_FALSE(b->isPressed());
    // y 110 is back within 80..120. The button is pressed again, but the log gets a plain "moved"
    // and no second "press".
    touch(TouchPhase::Moved, 100, 110);
    EXPECT_TRUE(b->isPressed());
    touch(TouchPhase::Ended, 100, 110);
    EXPECT_EQ(log, (Log{"press", "began", "moved:outside", "moved", "release", "ended"}));
}

TEST_F(ButtonTest, SystemCancelReachesOnEventWithoutRelease) {
    auto b = addButton();
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Cancelled, 100, 100);
    EXPECT_EQ(log, (Log{"press", "began", "cancelled"}));
    EXPECT_FALSE(b->isPressed());
}

TEST_F(ButtonTest, DisabledButtonLetsTheTouchThroughAndDisablingLetsGoOfAPress) {
    int beneath = 0;
    addRect(0, 0, 320, 480)->setTouchListener([&](const TouchEvent&) {
        ++beneath;
        return true;
    });
    auto b = addButton();
    b->setEnabled(false);
    tap(100, 100);
    EXPECT_TRUE(log.empty());
    EXPECT_GT(beneath, 0);

    b->setEnabled(true);
    touch(TouchPhase::Began, 100, 100);
    // Disabling in mid-touch drops the press silently: no cancelled event is logged, and the later
    // lift adds nothing either.
    b->setEnabled(false);
    EXPECT_FALSE(b->isPressed());
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(log, (Log{"press", "began"}));
}

TEST_F(ButtonTest, ShapeButtonShowsItsPressedColours) {
    ButtonOptions o;
    // The first colour is the resting one, the second the pressed one.
    o.fillColor = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    auto b = addButton(o);
    EXPECT_TRUE(near(pixel(60, 90), {1, 0, 0, 1}));
    touch(TouchPhase::Began, 100, 100);
    EXPECT_TRUE(near(pixel(60, 90), {0, 0, 1, 1}));
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_TRUE(near(pixel(60, 90), {1, 0, 0, 1}));
}

TEST_F(ButtonTest, PictureButtonSwapsToItsOverPictureWhilePressed) {
    // Declared before the runtime so that the folder is deleted after the runtime is gone.
    QTemporaryDir folder;
    auto write = [&](const char* name, Qt::GlobalColor color) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(color);
        image.save(folder.filePath(name));
    };
    write("up.png", Qt::red);
    write("down.png", Qt::blue);
    RuntimeOptions options;
    options.folders.resource = folder.path().toStdString();
    // The resource folder is given when a runtime is made, so this test has its own. touch() and
    // pixel() work on rt, hence the queueing, advancing and rendering by hand below.
    Runtime pictures(options);
    ButtonOptions o;
    o.defaultFile = "up.png";
    o.overFile = "down.png";
    o.width = 40;
    o.height = 20;
    auto b = Button::create(pictures, o);
    b->setPosition(50, 50);  // 30..70, 40..60
    pictures.stage().scenes()->insert(b);
    auto colourAtCentre = [&] {
        return renderStage(pictures.stage(), pictures.assets(), 1).pixelColor(50, 50);
    };

    EXPECT_EQ(b->width(), 40);
    EXPECT_TRUE(near(colourAtCentre(), {1, 0, 0, 1}));
    pictures.queueTouch(TouchPhase::Began, {50, 50});
    pictures.advance(kFrameMs);
    EXPECT_TRUE(near(colourAtCentre(), {0, 0, 1, 1}));
}

TEST_F(ButtonTest, LabelOnlyButtonIsAsBigAsItsLabelAndFollowsSetLabel) {
    ButtonOptions o;
    o.label = "Back";
    o.fontSize = 16;
    auto b = Button::create(rt, o);
    rt.stage().scenes()->insert(b);
    double shortWidth = b->width();
    EXPECT_GT(shortWidth, 0);
    EXPECT_GT(b->height(), 0);
    b->setLabel("Back to the list");
    EXPECT_GT(b->width(), shortWidth * 2);
    EXPECT_EQ(b->label(), "Back to the list");
}

TEST_F(ButtonTest, AnchorPlacesTheButtonLikeAnyObject) {
    auto b = addButton();
    b->setAnchor(0, 0);  // its top-left corner at (100, 100) now
    Rect box = b->contentBounds();
    EXPECT_DOUBLE_EQ(box.x, 100);
    EXPECT_DOUBLE_EQ(box.y, 100);
    // (190, 130) lies in the new box, 100..200 by 100..140, but outside the old one, so the touch
    // area must have moved too.
    touch(TouchPhase::Began, 190, 130);
    EXPECT_TRUE(b->isPressed());
}

TEST_F(ButtonTest, ButtonRemovedByItsReleaseTakesNoFurtherTouchesAndIsFreed) {
    int releases = 0;
    ButtonOptions o;
    o.shape = ButtonShape::Rect;
    o.width = o.height = 40;
    // Reaches the button through the event. A captured shared_ptr would make the button own itself
    // through its handler, and weak could not expire.
    o.onRelease = [&](const ButtonEvent& e) {  // closes itself, as a popup's button does
        ++releases;
        e.target->removeSelf();
    };
    auto b = Button::create(rt, o);
    b->setPosition(200, 300);
    rt.stage().scenes()->insert(b);
    std::weak_ptr<Button> weak = b;
    // From here the test holds no strong reference, so removal from the stage can free the button.
    b.reset();
    tap(200, 300);
    tap(200, 300);
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace engine
