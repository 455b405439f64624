// Image sheets and sprites on the virtual clock: frames by time, loops, pausing, named sequences.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "engine/group.h"
#include "engine/runtime.h"
#include "engine/sprite.h"

namespace engine {

// Checks which frame a sprite shows over time and whether it makes the runtime schedule frames,
// using a small sheet written to a temporary folder. SetUp writes the sheet and points a new
// runtime at that folder; make then loads the sheet through the runtime's assets and puts the
// sprite on the stage. Tests step the clock by hand, except the last, which switches to real time
// and asks when the next frame is due. The folder is declared before the runtime, so it is
// destroyed after it.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage sheet(40, 20, QImage::Format_ARGB32);  // 4 frames of 10 x 20 in a row
        sheet.fill(Qt::blue);
        // A fatal failure here makes GoogleTest skip the test body, so no test uses the runtime
        // pointer while it is still null.
        ASSERT_TRUE(sheet.save(dir.path() + "/sheet.png"));
        RuntimeOptions o;
        o.folders.resource = dir.path().toStdString();
        o.pixelWidth = 320;  // one pixel per content unit: the base file is used
        rt = std::make_unique<Runtime>(o);
        rt->console().setEcho(false);
    }
    std::shared_ptr<Sprite> make(std::vector<SpriteSequence> sequences) {
        auto sheet = ImageSheet::create(rt->assets(), "sheet.png", 10, 20, 4);
        auto sprite = Sprite::create(sheet, std::move(sequences));
        rt->stage().scenes()->insert(sprite);
        return sprite;
    }
    QTemporaryDir dir;
    std::unique_ptr<Runtime> rt;
};

TEST_F(SpriteTest, FramesFollowTheClockAndLoopForever) {
    // Four frames in 400 ms give 100 ms each, and a loop count of 0 repeats without end.
    auto sprite = make({{"spin", 1, 4, {}, 400, 0}});
    EXPECT_DOUBLE_EQ(sprite->width(), 10);
    sprite->play();
    rt->advance(17);   // the first frame after play starts the count
    rt->advance(100);  // 100 ms per frame
    EXPECT_EQ(sprite->frame(), 2);
    // With the 100 ms already counted this makes 400, exactly one loop.
    rt->advance(300);
    EXPECT_EQ(sprite->frame(), 1);  // wrapped around
    sprite->pause();
    rt->advance(250);
    EXPECT_EQ(sprite->frame(), 1);
}

TEST_F(SpriteTest, LoopCountStopsOnTheLastFrameAndSequencesChooseFrames) {
    auto sprite = make({{"once", 1, 4, {}, 400, 1}, {"blink", 1, 1, {4, 2}, 200, 0}});
    sprite->play();
    rt->advance(1000);
    EXPECT_FALSE(sprite->isPlaying());
    EXPECT_EQ(sprite->frame(), 4);
    sprite->setSequence("blink");
    EXPECT_EQ(sprite->sequence(), "blink");
    // Frames are numbered within the sequence, not by sheet cell: blink begins at 1 although its
    // list starts with cell 4.
    EXPECT_EQ(sprite->frame(), 1);
    sprite->setFrame(9);
    EXPECT_EQ(sprite->frame(), 2);  // clamped to the sequence's two frames
}

TEST_F(SpriteTest, OnlyAPlayingSpriteInViewNeedsFrames) {
    struct Case {
        const char* what;
        std::function<void(Container&, Sprite&)> place;
        bool inView;
    };
    // The clip reaches 50 units either side of its centre, so x 300 is outside it, while x 50 lies
    // on its edge.
    const Case cases[] = {
        {"inside its container", [](Container&, Sprite&) {}, true},
        {"scrolled past the container's edge", [](Container&, Sprite& s) { s.setX(300); }, false},
        {"partly inside", [](Container&, Sprite& s) { s.setX(50); }, true},
        {"its container hidden", [](Container& c, Sprite&) { c.setVisible(false); }, false},
        {"its container transparent", [](Container& c, Sprite&) { c.setAlpha(0); }, false},
        {"its container off the stage", [](Container& c, Sprite&) { c.setY(-500); }, false},
        {"paused", [](Container&, Sprite& s) { s.pause(); }, false},
        {"removed", [](Container&, Sprite& s) { s.removeSelf(); }, false},
    };
    for (const Case& c : cases) {
        auto clip = Container::create(100, 100);
        clip->setPosition(50, 50);  // its box from (0, 0) to (100, 100), its children from its centre
        rt->stage().scenes()->insert(clip);
        auto sprite = make({{"spin", 1, 4, {}, 400, 0}});
        // make has put the sprite straight into the scenes; this moves it under the clip, whose
        // state then decides whether it is in view.
        clip->insert(sprite);
        sprite->play();
        c.place(*clip, *sprite);
        EXPECT_EQ(rt->stage().anyAnimatedInView(), c.inView) << c.what;
        clip->removeSelf();
        rt->advance(17);  // the stage lets go of what left it
    }
}

TEST_F(SpriteTest, APlayingSpriteOutOfViewSchedulesNoFrameOnRealTime) {
    auto clip = Container::create(100, 100);
    clip->setPosition(50, 50);
    rt->stage().scenes()->insert(clip);
    auto sprite = make({{"spin", 1, 4, {}, 400, 0}});
    clip->insert(sprite);
    sprite->setX(300);
    sprite->play();
    rt->frame(0);
    rt->followRealTime();
    for (int i = 0; i < 3; ++i) rt->deliverIo();
    // -1 means no frame is due. The sprite is playing, so only its position keeps the runtime
    // idle.
    EXPECT_EQ(rt->nextFrameInMs(), -1) << "nothing a member could see moves";
    rt->guard([&] { sprite->setX(0); });  // scrolled into view
    EXPECT_GE(rt->nextFrameInMs(), 0);
    EXPECT_LE(rt->nextFrameInMs(), 16) << "in view it turns frame by frame";
}

}  // namespace engine
