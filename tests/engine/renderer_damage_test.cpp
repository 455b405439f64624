// Repainting only what changed: after every frame of an animated scene (a turning drum, a
// ticking countdown, a sliding highlight, a menu sliding in with a masked avatar, a popup fading
// in and going), the frame brought up to date part by part holds the pixels of a whole repaint.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>

#include "engine/group.h"
#include "engine/image.h"
#include "engine/qt/qt_renderer.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/text.h"

namespace engine {
namespace {

// Steps a Runtime's clock and compares two images after each step. One, frame, is kept between
// steps and patched by the paint listener through repaintDamage; the other is drawn afresh with
// renderStage. The listener runs within rt.advance(), so frame is current when that call returns.
// The listener also measures the repainted area, so that repainting everything each time would not
// pass.
constexpr double kScale = 2;

int differingPixels(const QImage& a, const QImage& b) {
    // A size mismatch gives -1, which can't be mistaken for the 0 that means equal images.
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) | 0xff000000) != (b.pixel(x, y) | 0xff000000);
    return n;
}

void writePictures(const QString& dir) {
    QImage drum(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) drum.setPixelColor(x, y, QColor(x * 4, 200, y * 4, 220));
    drum.save(dir + "/drum.png");
    QImage mask(64, 64, QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(0, 0, 64, 64));
    p.end();
    mask.save(dir + "/round.png");
    QImage ring(64, 64, QImage::Format_ARGB32);  // a picture with a transparent border
    ring.fill(Qt::transparent);
    QPainter r(&ring);
    r.setRenderHint(QPainter::Antialiasing);
    r.setBrush(QColor(40, 120, 220, 230));
    r.setPen(QPen(Qt::white, 4));
    r.drawEllipse(QRectF(6, 6, 52, 52));
    r.end();
    ring.save(dir + "/ring.png");
}

class DamageTest : public ::testing::Test {
protected:
    DamageTest() {
        rt.console().setEcho(false);
        writePictures(folder.path());
        rt.setPaintListener([this] {
            QRegion repainted = repaintDamage(rt.stage(), rt.assets(), kScale, rt.paintDamage(), frame);
            repaintedPixels = 0;
            for (const QRect& r : repainted) repaintedPixels += r.width() * r.height();
        });
    }

    // The picture `file` of the test folder drawn by Qt in one draw where `object` lies, over
    // black, with `hints`, under `clip` (content units) when one is given.
    QImage drawnStraight(const Image& object, const QString& file, QPainter::RenderHints hints,
                         const Rect& clip = {}) const {
        const QImage picture =
            QImage(folder.path() + "/" + file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage straight(400, 600, QImage::Format_ARGB32_Premultiplied);
        straight.fill(Qt::black);
        QPainter p(&straight);
        p.setRenderHints(hints);
        if (!clip.empty())
            p.setClipRect(QRectF(clip.x * kScale, clip.y * kScale, clip.width * kScale, clip.height * kScale));
        const Affine t = object.contentTransform();
        p.setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty) * QTransform::fromScale(kScale, kScale));
        p.drawImage(QRectF(0, 0, object.width(), object.height()), picture, QRectF(picture.rect()));
        p.end();
        return straight;
    }

    QTemporaryDir folder;
    Runtime rt{RuntimeOptions{.contentWidth = 200,
                              .contentHeight = 300,
                              .requestedWidth = 200,
                              .requestedHeight = 300,
                              .pixelWidth = 400,
                              .pixelHeight = 600,
                              .folders = {.resource = folder.path().toStdString()}}};
    QImage frame{400, 600, QImage::Format_ARGB32_Premultiplied};
    int repaintedPixels = 0;
};

TEST_F(DamageTest, PartsRepaintedFrameByFrameMatchAWholeRepaint) {
    auto& scenes = *rt.stage().scenes();
    auto background = RectShape::create(100, 150, 200, 300);
    background->setFillColor({0.95f, 0.95f, 0.9f, 1});
    scenes.insert(background);
    auto drum = Image::create(rt.assets(), "drum.png", Folder::Resource, 40, 40);
    // At scale 2 this position is 100.6 by 121.4 pixels, so the edges fall between pixels and the
    // damaged area must include the partly covered ones.
    drum->setPosition(50.3, 60.7);
    scenes.insert(drum);
    auto countdown = Text::create(rt.assets(), "10:00",
                                  {.font = "Roboto", .fontSize = 18, .color = {0.1f, 0.1f, 0.1f, 1}});
    countdown->setPosition(140, 60);
    scenes.insert(countdown);
    // A list clipped by its container, its highlight sliding along the rows and out of sight.
    auto list = Container::create(180, 90);
    list->setPosition(100, 150);
    scenes.insert(list);
    for (int i = 0; i < 4; ++i) {
        auto row = RoundedRect::create(0, -36 + 24 * i, 170, 20, 6);
        row->setFillColor({0.8f, 0.85f, 1, 1});
        list->insert(row);
    }
    auto highlight = RoundedRect::create(-60, -36, 50, 20, 6);
    highlight->setFillColor({1, 0.6f, 0.1f, 0.7f});
    list->insert(highlight);

    rt.advance(17);
    ASSERT_EQ(differingPixels(frame, renderStage(rt.stage(), rt.assets(), kScale)), 0);
    rt.transitions().to(drum, {.rotation = 360.0, .time = 1000, .iterations = 0});
    rt.advance(17);
    // The limit is 24,000 pixels. The drum is 80 by 80 pixels, and the square around it when
    // turned by 45 degrees is about 113 on a side, roughly 12,800.
    EXPECT_LT(repaintedPixels, 400 * 600 / 10) << "only the drum turns";

    int seconds = 600;
    rt.timers().performWithDelay(
        1000,
        [&](const TimerEvent&) {
            --seconds;
            // The first tick turns "10:00" into "9:59". The new text is shorter, so the area of
            // the old one must be repainted too or its remains would stay.
            countdown->setText(std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60));
        },
        0);
    rt.transitions().to(highlight, {.x = 140.0, .y = 40.0, .time = 900, .iterations = 0});
    auto menu = Group::create();
    auto panel = RectShape::create(70, 150, 140, 300);
    panel->setFillColor({1, 1, 1, 1});
    menu->insert(panel);
    auto avatar = Image::create(rt.assets(), "drum.png", Folder::Resource, 50, 50);
    avatar->setPosition(70, 50);
    // Scales the 64-pixel mask down to the 50 units of the avatar.
    avatar->setMask("round.png", 50.0 / 64);
    menu->insert(avatar);
    // The panel spans 0 to 140 inside the group, so at -140 the menu sits just beyond the left
    // edge.
    menu->setX(-140);
    scenes.insert(menu);
    rt.transitions().to(menu, {.x = 0.0, .time = 500, .delay = 300});
    auto popup = Group::create();
    auto backdrop = RectShape::create(100, 150, 200, 300);
    backdrop->setFillColor({0, 0, 0, 0.5f});
    popup->insert(backdrop);
    auto card = RoundedRect::create(100, 150, 150, 80, 10);
    card->setFillColor({1, 1, 1, 1});
    popup->insert(card);
    popup->setAlpha(0);
    rt.stage().overlay()->insert(popup);
    // The fade runs from 900 to 1300 ms after this call and the removal follows about 300 ms
    // later, well within the loop's 140 * 17 = 2380 ms. The callbacks capture popup by reference,
    // which holds because they run while the test is still in scope.
    rt.transitions().to(popup, {.alpha = 1.0, .time = 400, .delay = 900, .onComplete = [&] {
                                    rt.timers().performWithDelay(
                                        300, [&](const TimerEvent&) { popup->removeSelf(); });
                                }});

    for (int i = 0; i < 140; ++i) {  // 2.4 s: the menu slides in, the popup fades in and goes
        rt.advance(17);
        SCOPED_TRACE("frame " + std::to_string(i));
        // Stops at the first mismatch, since wrong pixels in frame can carry over into later
        // steps.
        ASSERT_EQ(differingPixels(frame, renderStage(rt.stage(), rt.assets(), kScale)), 0);
    }
    // These two checks make sure the popup really came to its end and the countdown ticked, so the
    // comparisons did not run on a still scene.
    EXPECT_TRUE(popup->removed());
    EXPECT_LT(seconds, 600);
}

// Pictures, texts and curved shapes that stay as they are are copied from pixels kept after they
// showed; the copy must hold the very pixels that painting them gives, at any opacity and over
// anything (a stroked card is painted each time): the first render paints them, the second keeps
// and copies, the third copies.
TEST_F(DamageTest, KeptPixelsMatchPaintingThemStraight) {
    auto& scenes = *rt.stage().scenes();
    auto stripes = Group::create();
    for (int i = 0; i < 6; ++i) {
        auto stripe = RectShape::create(17 + 33 * i, 150, 16.5, 300);
        stripe->setFillColor({0.2f * (i % 3), 0.5f, 1 - 0.15f * i, i % 2 ? 1.0f : 0.6f});
        stripes->insert(stripe);
    }
    scenes.insert(stripes);
    auto faded = Group::create();
    faded->setAlpha(0.7);
    auto picture = Image::create(rt.assets(), "drum.png", Folder::Resource, 45.5, 33.3);
    picture->setPosition(60.25, 50.4);
    picture->setRotation(12);
    faded->insert(picture);
    auto label = Text::create(rt.assets(), "ผู้ใช้ 12:34",
                              {.font = "Noto Sans Thai", .fontSize = 17, .color = {0.1f, 0.1f, 0.3f, 0.9f}});
    label->setPosition(130.3, 90.7);
    faded->insert(label);
    auto card = RoundedRect::create(100.4, 180.6, 120.3, 60.1, 11);
    card->setFillColor({1, 1, 1, 0.8f});
    card->setStrokeColor({0.9f, 0.3f, 0.1f, 1});
    card->setStrokeWidth(2.5);
    faded->insert(card);
    auto chip = RoundedRect::create(150.2, 250.3, 60.5, 22.2, 11);
    chip->setFillColor({0.96f, 0.73f, 0.11f, 0.9f});
    faded->insert(chip);
    auto dot = Circle::create(50.5, 250.5, 20.3);
    dot->setFillColor({0.9f, 0.8f, 0.1f, 0.5f});
    faded->insert(dot);
    scenes.insert(faded);

    const QImage painted = renderStage(rt.stage(), rt.assets(), kScale);
    EXPECT_EQ(differingPixels(renderStage(rt.stage(), rt.assets(), kScale), painted), 0) << "kept and copied";
    EXPECT_EQ(differingPixels(renderStage(rt.stage(), rt.assets(), kScale), painted), 0) << "copied";
}

// More still shapes than their kept pixels' budget holds: the budget holds, each frame paints
// the same pixels, and shapes whose pixels were freed (not shown for a while as only a drum
// turned, or removed and put back) paint the same pixels again.
TEST_F(DamageTest, KeptPixelsStayWithinTheirBudgetAndFreedOnesPaintTheSameAgain) {
    auto& scenes = *rt.stage().scenes();
    std::vector<std::shared_ptr<Circle>> dots;
    for (int i = 0; i < 40; ++i) {  // each about a fifth of the screen on the device
        auto dot = Circle::create(60.3 + 2 * i, 80.7 + 3 * i, 50.2);
        dot->setFillColor({0.2f + 0.02f * i, 0.5f, 0.9f - 0.02f * i, 0.4f});
        scenes.insert(dot);
        dots.push_back(dot);
    }
    auto drum = Image::create(rt.assets(), "drum.png", Folder::Resource, 30, 30);
    drum->setPosition(30, 275);  // clear of the shapes, turned or not
    scenes.insert(drum);
    const PaintCacheBudget& kept = rt.stage().paintCaches();

    const QImage painted = renderStage(rt.stage(), rt.assets(), kScale);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(differingPixels(renderStage(rt.stage(), rt.assets(), kScale), painted), 0) << frame;
        EXPECT_GT(kept.used(), kept.limit() / 2);
        EXPECT_LE(kept.used(), kept.limit());
    }

    rt.advance(17);
    rt.transitions().to(drum, {.rotation = 360.0, .time = 1000, .iterations = 0});
    rt.advance(17 * (PaintCacheBudget::kFramesUnshown + 2));
    // The drum, 60 pixels wide, turns within a square of 85: what lies there is all that is kept.
    EXPECT_LE(kept.used(), size_t(4 * 90 * 90)) << "only the turning drum showed: the shapes' pixels are freed";
    rt.transitions().cancelFor(*drum);
    drum->setRotation(0);
    EXPECT_EQ(differingPixels(renderStage(rt.stage(), rt.assets(), kScale), painted), 0);

    const size_t withAll = (renderStage(rt.stage(), rt.assets(), kScale), kept.used());
    scenes.remove(dots.back());  // among the most recently shown
    EXPECT_LT(kept.used(), withAll) << "what left the screen keeps no pixels";
    scenes.insert(dots.size() - 1, dots.back());
    EXPECT_EQ(differingPixels(renderStage(rt.stage(), rt.assets(), kScale), painted), 0);
    EXPECT_EQ(differingPixels(renderStage(rt.stage(), rt.assets(), kScale), painted), 0);
}

// A turned picture whose border is transparent is drawn without edge smoothing, which would
// only blend transparent pixels: the pixels are those smoothing gives, at several turns.
TEST_F(DamageTest, TurnedPictureWithAClearBorderPaintsWhatEdgeSmoothingGives) {
    auto ring = Image::create(rt.assets(), "ring.png", Folder::Resource, 45.5, 45.5);
    rt.stage().scenes()->insert(ring);
    for (double turn : {0.0, 7.5, 33.0, 90.0, 201.3}) {
        ring->setPosition(60.3, 70.7);
        ring->setRotation(turn);
        const QImage smoothed =
            drawnStraight(*ring, "ring.png", QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        EXPECT_EQ(differingPixels(renderStage(rt.stage(), rt.assets(), kScale), smoothed), 0)
            << "turned " << turn;
    }
}

// A turned picture with a clear border, taller on the device than a band, is drawn band by band
// over only the rows its container lets show: the pixels are those of one straight draw under the
// container's clip (with plain edges, as the engine draws such a picture).
TEST_F(DamageTest, TurnedPictureDrawnInBandsPaintsWhatOneDrawGives) {
    auto clip = Container::create(180, 80);
    clip->setPosition(100, 100);
    rt.stage().scenes()->insert(clip);
    auto drum = Image::create(rt.assets(), "ring.png", Folder::Resource, 120.5, 120.5);
    clip->insert(drum);
    for (double turn : {0.0, 12.5, 45.0, 137.2}) {
        drum->setRotation(turn);
        const QImage straight =
            drawnStraight(*drum, "ring.png", QPainter::SmoothPixmapTransform, clip->contentBounds());
        EXPECT_EQ(differingPixels(renderStage(rt.stage(), rt.assets(), kScale), straight), 0)
            << "turned " << turn;
    }
}

// A turning picture whose corners are clear repaints the rows of the circle that holds what
// shows of it, not those of its turned box, and still every pixel it paints: at its file's size
// and shrunk to a smaller decode, at a place between pixels.
TEST_F(DamageTest, TurningPictureWithClearCornersRepaintsTheRowsOfItsCircle) {
    auto background = RectShape::create(100, 150, 200, 300);
    background->setFillColor({0.95f, 0.95f, 0.9f, 1});
    rt.stage().scenes()->insert(background);
    for (double side : {45.5, 20.3}) {
        SCOPED_TRACE("side " + std::to_string(side));
        auto ring = Image::create(rt.assets(), "ring.png", Folder::Resource, side, side);
        ring->setPosition(60.3, 70.7);
        rt.stage().scenes()->insert(ring);
        rt.advance(17);
        rt.transitions().to(ring, {.rotation = 360.0, .time = 700, .iterations = 0});
        for (int i = 0; i < 45; ++i) {
            rt.advance(17);
            SCOPED_TRACE("frame " + std::to_string(i));
            ASSERT_EQ(differingPixels(frame, renderStage(rt.stage(), rt.assets(), kScale)), 0);
            // Its turned box is up to 1.41 times its side across and high; the circle, no higher
            // than its side.
            const double device = side * kScale;
            EXPECT_LT(repaintedPixels, 1.45 * device * (device + 4));
        }
        ring->removeSelf();
        rt.advance(17);
    }
}

// What lies under a turning drum is kept and copied while the drum turns; whatever changes under
// it, or changes what is under it, shows in the very next frame as a whole repaint paints it.
struct UnderDrum {
    Group& scene;
    Container& clip;  // holds the card and the ring, under the drum
    RoundedRect& card;
    Circle& ring;
    DisplayObject& drum;
    RectShape& veil;  // over the drum's right edge
};
struct UnderChange {
    const char* name;
    std::function<void(const UnderDrum&)> change;  // made once the drum has turned a while
};
void PrintTo(const UnderChange& c, std::ostream* os) { *os << c.name; }

class BackdropTest : public DamageTest, public ::testing::WithParamInterface<UnderChange> {};

TEST_P(BackdropTest, ChangesUnderATurningDrumShowInTheNextFrame) {
    auto& scene = *rt.stage().scenes();
    auto background = RectShape::create(100, 150, 200, 300);
    background->setFillColor({0.95f, 0.95f, 0.9f, 1});
    scene.insert(background);
    auto clip = Container::create(120, 100);
    clip->setAnchor(0, 0);  // its width changes its clip, not where what it holds lies
    clip->setPosition(0.3, 20.6);
    scene.insert(clip);
    auto card = RoundedRect::create(60, 50, 90, 70, 9);  // stroked, so never kept itself
    card->setFillColor({1, 1, 1, 0.9f});
    card->setStrokeColor({0.2f, 0.4f, 0.9f, 1});
    card->setStrokeWidth(2);
    clip->insert(card);
    auto ring = Circle::create(60, 50, 24);
    ring->setFillColor({0.3f, 0.6f, 0.9f, 0.8f});
    ring->setStrokeColor({1, 1, 1, 1});
    ring->setStrokeWidth(3);
    clip->insert(ring);
    auto drum = Image::create(rt.assets(), "ring.png", Folder::Resource, 40, 40);
    drum->setPosition(60.3, 70.6);
    scene.insert(drum);
    auto veil = RectShape::create(95, 70, 30, 60);
    veil->setFillColor({0.9f, 0.2f, 0.1f, 0.5f});
    scene.insert(veil);
    rt.advance(17);
    rt.transitions().to(drum, {.rotation = 360.0, .time = 1200, .iterations = 0});
    rt.advance(17 * 5);
    EXPECT_GT(rt.stage().paintCaches().used(), 0u) << "nothing but what lies under the drum is kept";

    for (int i = 0; i < 30; ++i) {
        if (i == 10) GetParam().change({scene, *clip, *card, *ring, *drum, *veil});
        rt.advance(17);
        SCOPED_TRACE("frame " + std::to_string(i));
        ASSERT_EQ(differingPixels(frame, renderStage(rt.stage(), rt.assets(), kScale)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BackdropTest,
    ::testing::Values(
        UnderChange{"CardColour", [](const UnderDrum& s) { s.card.setFillColor({0.9f, 0.9f, 0.5f, 0.9f}); }},
        UnderChange{"RingMovesAQuarterUnit", [](const UnderDrum& s) { s.ring.setX(s.ring.x() + 0.25); }},
        UnderChange{"RingHidden", [](const UnderDrum& s) { s.ring.setVisible(false); }},
        UnderChange{"RingRemoved", [](const UnderDrum& s) { s.ring.removeSelf(); }},
        UnderChange{"ClipNarrows", [](const UnderDrum& s) { s.clip.setWidth(50); }},
        UnderChange{"ClipTurns", [](const UnderDrum& s) { s.clip.setRotation(15); }},
        UnderChange{"ShapePutUnder",
                    [](const UnderDrum& s) {
                        auto dot = Circle::create(50, 60, 12);
                        dot->setFillColor({0.1f, 0.8f, 0.2f, 1});
                        s.scene.insert(2, dot);
                    }},
        UnderChange{"VeilGoesUnder",
                    [](const UnderDrum& s) {
                        s.scene.insert(1, std::static_pointer_cast<DisplayObject>(s.veil.shared_from_this()));
                    }},
        UnderChange{"DrumGoesToTheBack", [](const UnderDrum& s) { s.scene.toBack(s.drum.shared_from_this()); }},
        UnderChange{"DrumMovesOn", [](const UnderDrum& s) { s.drum.setX(s.drum.x() + 30); }},
        UnderChange{"SceneFades", [](const UnderDrum& s) { s.scene.setAlpha(0.6); }}),
    [](const ::testing::TestParamInfo<UnderChange>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
