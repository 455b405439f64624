// Image sheets and sprites on the virtual clock: frames by time, loops, pausing, named sequences.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "engine/runtime.h"
#include "engine/sprite.h"

namespace engine {

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage sheet(40, 20, QImage::Format_ARGB32);  // 4 frames of 10 x 20 in a row
        sheet.fill(Qt::blue);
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
    auto sprite = make({{"spin", 1, 4, {}, 400, 0}});
    EXPECT_DOUBLE_EQ(sprite->width(), 10);
    sprite->play();
    rt->advance(17);   // the first frame after play starts the count
    rt->advance(100);  // 100 ms per frame
    EXPECT_EQ(sprite->frame(), 2);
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
    EXPECT_EQ(sprite->frame(), 1);
    sprite->setFrame(9);
    EXPECT_EQ(sprite->frame(), 2);  // clamped to the sequence's two frames
}

}  // namespace engine
