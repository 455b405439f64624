// Painting a small stage into an image: colours at the expected pixels for shapes, rotation,
// clipping, opacity, drawing order, pictures, masks and text.
#include "engine/qt/qt_renderer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "engine/console.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/image_data.h"
#include "engine/qt/image_pixels.h"
#include "engine/shapes.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "engine/text.h"

namespace engine {
namespace {

constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};

class RendererTest : public ::testing::Test {
protected:
    RendererTest() { console.setEcho(false); }

    // Painted at 2 pixels per unit: content (x, y) is pixel (2x, 2y).
    QImage render() { return renderStage(stage, assets, 2); }

    // The object comes back with its own type, so a test can insert it and configure it in one
    // expression. With no parent it goes into the scenes layer of the stage, on top of what was
    // added before.
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> object, const std::shared_ptr<Group>& parent = nullptr) {
        (parent ? parent : stage.scenes())->insert(object);
        return object;
    }
    // The position is the centre, not a corner: rect(15, 15, 10, 10, ...) spans 10..20 units both
    // ways.
    std::shared_ptr<RectShape> rect(double cx, double cy, double w, double h, Color fill) {
        auto r = RectShape::create(cx, cy, w, h);
        r->setFillColor(fill);
        return r;
    }
    static QColor px(const QImage& img, int x, int y) { return img.pixelColor(x, y); }
    // Alpha is not compared. The default tolerance of 0 asks for the exact colour, which suits
    // pixels well inside or outside a shape; blended colours need a small allowance for rounding.
    static bool near(const QColor& c, int r, int g, int b, int tolerance = 0) {
        return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
               std::abs(c.blue() - b) <= tolerance;
    }
    static bool isRed(const QColor& c) { return near(c, 255, 0, 0); }
    static bool isBlack(const QColor& c) { return near(c, 0, 0, 0); }

    // The order of these members matters: the assets are built from the folder's path and the
    // console, so both have to be declared, and therefore constructed, before them.
    QTemporaryDir folder;
    Console console;
    Assets assets{{.resource = folder.path().toStdString()}, 2, console};
    Stage stage{40, 30};
};

// The edges are half-open. The right edge at 20 units is pixel 40, so 39 is the last red column
// and 40 is already black, with no blended pixel between them.
TEST_F(RendererTest, RectangleFillsItsBoxAtTheScale) {
    auto r = add(rect(15, 15, 10, 10, kRed));  // 10..20 units: pixels 20..39
    QImage img = render();
    EXPECT_EQ(img.size(), QSize(80, 60));
    EXPECT_TRUE(isRed(px(img, 20, 20)));
    EXPECT_TRUE(isRed(px(img, 39, 39)));
    EXPECT_TRUE(isBlack(px(img, 19, 30)));
    EXPECT_TRUE(isBlack(px(img, 40, 30)));
}

TEST_F(RendererTest, RotatedRectangleCoversItsTurnedBoxOnly) {
    auto r = add(rect(20, 15, 10, 10, kRed));
    r->setRotation(45);  // a diamond reaching 14.1 pixels from the centre (40, 30)
    QImage img = render();
    // This point is 12 pixels from the centre: outside the unturned square, which reaches 10, but
    // inside the diamond's 14.1. It is red only if the rotation was applied.
    EXPECT_TRUE(isRed(px(img, 52, 30)));
    EXPECT_TRUE(isRed(px(img, 40, 18)));
    // A diamond holds the points whose horizontal and vertical distances from the centre add up to
    // at most 14.1 pixels; here they are about 9 each, 18 together.
    EXPECT_TRUE(isBlack(px(img, 49, 39)));  // inside the unturned square, outside the diamond
    EXPECT_TRUE(isBlack(px(img, 31, 21)));
}

TEST_F(RendererTest, ContainerClipsWhatItHolds) {
    auto box = add(Container::create(10, 10));  // centred on (20, 15): pixels 30..49 x 20..39
    box->setPosition(20, 15);
    // A child's position is relative to the container's centre. Unclipped, this square would cover
    // pixels 10..69 across and the full height of the image, so the black pixels checked below
    // come from clipping alone.
    add(rect(0, 0, 30, 30, kRed), box);
    QImage img = render();
    EXPECT_TRUE(isRed(px(img, 30, 20)));
    EXPECT_TRUE(isRed(px(img, 49, 39)));
    EXPECT_TRUE(isBlack(px(img, 29, 30)));
    EXPECT_TRUE(isBlack(px(img, 50, 30)));
    EXPECT_TRUE(isBlack(px(img, 40, 40)));
}

TEST_F(RendererTest, OpacityMultipliesDownTheTree) {
    auto half = add(rect(10, 15, 10, 10, kWhite));
    half->setAlpha(0.5);
    auto group = add(Group::create());
    group->setAlpha(0.5);
    // The object's 0.5 is multiplied by its group's 0.5, giving 0.25, and white at 0.25 over black
    // is about 64. The first rectangle has its own 0.5 only and gives about 128.
    add(rect(30, 15, 10, 10, kWhite), group)->setAlpha(0.5);
    QImage img = render();
    EXPECT_TRUE(near(px(img, 20, 30), 128, 128, 128, 2));
    EXPECT_TRUE(near(px(img, 60, 30), 64, 64, 64, 2));
}

TEST_F(RendererTest, LaterChildrenPaintOverEarlierOnesAndHiddenOnesNotAtAll) {
    add(rect(20, 15, 20, 20, kRed));
    add(rect(20, 15, 10, 10, kBlue));
    // If it were painted, this square would cover pixels 36..43 across and turn the centre white,
    // so the blue found at (40, 30) proves that it was left out.
    add(rect(20, 15, 4, 4, kWhite))->setVisible(false);
    QImage img = render();
    EXPECT_TRUE(near(px(img, 40, 30), 0, 0, 255));
    // Column 25 lies inside the red square (20..59) but left of the blue one (30..49), so red
    // shows that the later child covers just its own box.
    EXPECT_TRUE(isRed(px(img, 25, 30)));
}

TEST_F(RendererTest, CircleAndRoundedRectangleLeaveTheirCornersOut) {
    auto circle = add(Circle::create(10, 15, 8));
    circle->setFillColor(kRed);
    auto rounded = add(RoundedRect::create(30, 15, 16, 16, 5));
    rounded->setFillColor(kRed);
    QImage img = render();
    EXPECT_TRUE(isRed(px(img, 20, 30)));
    // The point is about 20 pixels from the centre (20, 30), while the radius of 8 units is 16
    // pixels.
    EXPECT_TRUE(isBlack(px(img, 5, 15)));  // corner of the circle's box
    EXPECT_TRUE(isRed(px(img, 60, 30)));
    EXPECT_TRUE(isRed(px(img, 45, 30)));    // middle of the rounded rectangle's left edge
    // The box starts at pixel (44, 14) and the radius is 10 pixels, so the corner arc is centred
    // on (54, 24). This pixel is about 12 away from there, beyond the arc.
    EXPECT_TRUE(isBlack(px(img, 45, 15)));  // its top-left corner, cut by the radius
}

TEST_F(RendererTest, PictureIsDrawnStretchedIntoItsBox) {
    QImage blue(2, 2, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(folder.path() + "/dot.png"));
    // The 2 x 2 picture is asked to fill 20 x 10 units, which is pixels 20..59 x 20..39. Two
    // points near opposite corners are blue only if it was stretched over the whole box.
    auto image = add(Image::create(assets, "dot.png", Folder::Resource, 20, 10));
    image->setPosition(20, 15);
    QImage img = render();
    EXPECT_TRUE(near(px(img, 22, 22), 0, 0, 255));
    EXPECT_TRUE(near(px(img, 57, 37), 0, 0, 255));
    EXPECT_TRUE(isBlack(px(img, 40, 18)));
}

// The first paint decodes a picture at the size it lands on the device, however turned (what
// asking whether it is opaque read before is not kept); shrunk, it keeps that decode; grown past
// it, it is decoded again a margin larger, so that a picture growing a pixel a frame is decoded
// every few frames only.
TEST_F(RendererTest, PictureIsDecodedAtTheSizeItIsPaintedAndAgainOnlyWhenItGrowsPastIt) {
    QImage halves(400, 400, QImage::Format_RGB32);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(200, 0, 200, 400, Qt::blue);
    ASSERT_TRUE(halves.save(folder.path() + "/halves.png"));
    auto image = add(Image::create(assets, "halves.png", Folder::Resource, 10, 10));
    image->setPosition(10, 10);  // 20 pixels on the device: a twentieth of the file
    auto decoded = [&] { return image->data()->pixels(0).image.size(); };  // what it holds
    EXPECT_TRUE(image->data()->opaque());
    EXPECT_FALSE(image->data()->decoded()) << "asked before painting, it keeps no decode";
    QImage img = render();
    EXPECT_EQ(decoded(), QSize(20, 20));
    EXPECT_TRUE(near(px(img, 13, 20), 255, 0, 0, 8));
    EXPECT_TRUE(near(px(img, 26, 20), 0, 0, 255, 8));
    image->setRotation(45);  // its box on the device is wider, the picture is not
    render();
    EXPECT_EQ(decoded(), QSize(20, 20));
    image->setRotation(0);

    int decodes = 0;
    for (int wide = 21; wide <= 80; ++wide) {
        SCOPED_TRACE(wide);
        const QSize before = decoded();
        image->setScale(wide / 20.0, wide / 20.0);
        img = render();
        if (decoded() == before) continue;
        ++decodes;
        EXPECT_GT(decoded().width(), wide) << "decoded with room to grow";
        EXPECT_LE(decoded().width(), wide * 5 / 4 + 1);
    }
    EXPECT_LE(decodes, 6);  // 20 grown a quarter six times is past 80
    EXPECT_GE(decoded().width(), 80);
    EXPECT_TRUE(near(px(img, 2, 20), 255, 0, 0, 8));
    EXPECT_TRUE(near(px(img, 38, 20), 0, 0, 255, 8));
    const QSize grown = decoded();
    image->setScale(1, 1);
    render();
    EXPECT_EQ(decoded(), grown) << "shrinking decodes nothing";
}

// A sheet painted smaller than its file is decoded with every frame a whole number of pixels,
// so that the frame shown takes in nothing of its neighbours.
TEST_F(RendererTest, SheetIsDecodedWithWholeFramesThatShowNoNeighbour) {
    QImage strip(180, 60, QImage::Format_RGB32);  // three frames of 60: red, green, blue
    strip.fill(Qt::red);
    QPainter(&strip).fillRect(60, 0, 60, 60, Qt::green);
    QPainter(&strip).fillRect(120, 0, 60, 60, Qt::blue);
    ASSERT_TRUE(strip.save(folder.path() + "/strip.png"));
    auto sheet = ImageSheet::create(assets, "strip.png", 60, 60, 3);
    auto sprite = add(Sprite::create(sheet, {{.name = "all", .start = 1, .count = 3}}));
    sprite->setFrame(2);
    sprite->setPosition(20, 15);
    sprite->setScale(0.22, 0.22);  // 26.4 pixels on the device: frames of 27, where 180 would give 80
    const QImage img = render();
    EXPECT_EQ(sheet->data()->pixels(0).image.size(), QSize(81, 27));
    for (int x = 28; x <= 52; ++x) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(near(px(img, x, 30), 0, 255, 0, 2));
    }
}

TEST_F(RendererTest, PictureWhoseFileWentBeforeItWasPaintedDrawsNothing) {
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(folder.path() + "/gone.png"));
    auto image = add(Image::create(assets, "gone.png", Folder::Resource, 20, 10));
    image->setPosition(20, 15);
    ASSERT_TRUE(image->loaded());  // its header was read
    ASSERT_TRUE(QFile::remove(folder.path() + "/gone.png"));
    EXPECT_TRUE(isBlack(px(render(), 40, 30)));
    EXPECT_FALSE(image->opaque());
}

TEST_F(RendererTest, MissingPictureDrawsNothingAndNamesItOnce) {
    add(Image::create(assets, "nowhere.png", Folder::Resource, 20, 10))->setPosition(20, 15);
    QImage img = render();
    EXPECT_TRUE(isBlack(px(img, 40, 30)));
    // Echo is off, but the console still keeps its lines for drain(). Exactly one is expected
    // after this render, so a second report of the same missing picture would fail the test.
    auto lines = console.drain();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nowhere.png"), std::string::npos);
}

TEST_F(RendererTest, MaskShowsWhereItIsWhiteAndHidesWhereItIsBlack) {
    QImage mask(10, 10, QImage::Format_RGB32);
    mask.fill(Qt::black);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x) mask.setPixelColor(x, y, Qt::white);
    ASSERT_TRUE(mask.save(folder.path() + "/half.png"));
    auto r = add(rect(20, 15, 10, 10, kRed));
    // The box is centred on pixel 40 across. Column 32 falls under the white half of the mask and
    // keeps its red; column 47 falls under the black half and shows the empty stage.
    r->setMask("half.png");  // centred on the box: left half shows
    QImage img = render();
    EXPECT_TRUE(isRed(px(img, 32, 30)));
    EXPECT_TRUE(isBlack(px(img, 47, 30)));
}

// Counts pixels darker than mid-grey in a column range.
int darkPixels(const QImage& img, int fromX, int toX) {
    int n = 0;
    // The column toX itself is excluded, so 0..200 and 200..400 split a 400 pixel image without
    // counting a column twice.
    for (int y = 0; y < img.height(); ++y)
        for (int x = fromX; x < toX; ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
}

TEST_F(RendererTest, TextPaintsInkInsideItsAlignedBox) {
    Stage wide(200, 40);
    // The ink is black and an empty stage is black too, so without this white background
    // darkPixels() would count the whole image.
    auto background = RectShape::create(100, 20, 200, 40);
    background->setFillColor(kWhite);
    wide.scenes()->insert(background);
    auto text = Text::create(assets, "ยอดคงเหลือ",
                             {.font = "Noto Sans Thai", .fontSize = 16, .color = kBlack, .wrapWidth = 200});
    // With the anchor at the top-left corner and a wrap width equal to the stage width, the text
    // box spans the stage, and the alignment alone decides which half gets the ink.
    text->setAnchor(0, 0);
    wide.scenes()->insert(text);
    QImage left = renderStage(wide, assets, 2);
    // The same object is painted again after the change, so an image of the text kept from the
    // first render must not be reused at its old place.
    text->setAlign(TextAlign::Right);
    QImage right = renderStage(wide, assets, 2);
    EXPECT_GT(darkPixels(left, 0, 200), 100);
    EXPECT_EQ(darkPixels(left, 200, 400), 0);
    EXPECT_GT(darkPixels(right, 200, 400), 100);
    EXPECT_EQ(darkPixels(right, 0, 200), 0);
}

TEST_F(RendererTest, ObjectsOutsideAClippingContainerOrTheImageAreSkippedButEdgesStillShow) {
    auto box = add(Container::create(20, 20));  // centred on (20, 15): pixels 20..59 x 10..49
    box->setPosition(20, 15);
    // In stage units this spans 0..20 across, pixels 0..39, while the container starts at pixel
    // 20. Skipping by bounds must keep such a half-covered object, and clipping must still cut it
    // at 20.
    add(rect(-10, 0, 20, 4, kRed), box);           // half inside the container's left edge
    add(rect(0, -60, 10, 10, kBlue), box);         // far above it
    // The image ends at 30 units. A stroke 4 wide around y = 31 covers 29..33, so its top unit
    // lands in pixel rows 58 and 59. Bounds taken from the line without its stroke would wrongly
    // skip it.
    auto line = add(Line::create(0, 31, 40, 31));  // below the image; its stroke reaches in
    line->setStrokeColor(kWhite);
    line->setStrokeWidth(4);
    QImage img = render();
    EXPECT_TRUE(isRed(px(img, 22, 30)));
    EXPECT_TRUE(isBlack(px(img, 18, 30)));
    EXPECT_TRUE(near(px(img, 40, 59), 255, 255, 255));
}

}  // namespace
}  // namespace engine
