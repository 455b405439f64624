// Masked objects painted through their own small layer: frame by frame through a menu slide, and
// after changes to what they hold, to their mask and to their opacity, the pixels are those of
// the screenshots taken with the full-screen layers the renderer used before.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <utility>

#include "engine/console.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/qt/qt_renderer.h"
#include "engine/shapes.h"
#include "engine/stage.h"

namespace engine {
namespace {

// Pictures drawn here: a round mask with a soft edge, and an avatar with a gradient.
void writePictures(const QString& dir) {
    QImage mask(64, 64, QImage::Format_RGB32);
    mask.fill(Qt::black);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(4, 4, 56, 56));
    }
    mask.save(dir + "/round_mask.png");
    QImage avatar(48, 48, QImage::Format_ARGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) avatar.setPixelColor(x, y, QColor(x * 5, 255 - y * 5, (x + y) * 2));
    avatar.save(dir + "/avatar.png");
}

// The pixels that differ between two images of one size, and the largest difference in a channel.
std::pair<int, int> difference(const QImage& a, const QImage& b) {
    QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size()) return {-1, -1};
    int count = 0, largest = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
            count += d > 0;
            largest = std::max(largest, d);
        }
    return {count, largest};
}

class MaskedSlideTest : public ::testing::Test {
protected:
    MaskedSlideTest() {
        console.setEcho(false);
        writePictures(folder.path());
        auto background = RectShape::create(60, 45, 120, 90);
        background->setFillColor({0.2f, 0.3f, 0.4f, 1});
        stage.scenes()->insert(background);
        // The menu: a clipping panel holding a masked avatar picture and a masked group.
        panel = Container::create(100, 80);
        panel->setPosition(60, 45);
        stage.scenes()->insert(panel);
        avatar = Image::create(assets, "avatar.png", Folder::Resource, 30, 30);
        avatar->setMask("round_mask.png", 0.5);
        panel->insert(avatar);
        badge = Group::create();
        badge->setPosition(10, 5);
        ring = Circle::create(0, 0, 14);
        ring->setFillColor({1, 0.8f, 0.1f, 1});
        badge->insert(ring);
        auto bar = RectShape::create(0, 0, 40, 6);
        bar->setFillColor({0.9f, 0.1f, 0.3f, 1});
        bar->setRotation(30);
        badge->insert(bar);
        badge->setMask("round_mask.png", 0.4);
        panel->insert(badge);
    }

    QImage render() { return renderStage(stage, assets, 2); }

    QTemporaryDir folder;
    Console console;
    Assets assets{{.resource = folder.path().toStdString()}, 2, console};
    Stage stage{120, 90};
    std::shared_ptr<Container> panel;
    std::shared_ptr<Image> avatar;
    std::shared_ptr<Group> badge;
    std::shared_ptr<Circle> ring;
};

TEST_F(MaskedSlideTest, PaintsTheSamePixelsAsFullScreenLayersThroughASlideAndChanges) {
    std::vector<std::pair<std::string, std::function<void()>>> steps;
    for (int i = 0; i < 8; ++i)  // sliding in from beyond the panel's left edge, at fractional pixels
        steps.push_back({"slide " + std::to_string(i), [this, i] { avatar->setX(-65 + 13.37 * i); }});
    steps.push_back({"still", [] {}});
    steps.push_back({"inner colour", [this] { ring->setFillColor({0.1f, 0.9f, 0.5f, 1}); }});
    steps.push_back({"mask scale", [this] { badge->setMask("round_mask.png", 0.55); }});
    steps.push_back({"alpha", [this] { avatar->setAlpha(0.6); }});
    steps.push_back({"turned", [this] { badge->setRotation(20); }});
    steps.push_back({"scaled", [this] { avatar->setScale(1.3, 0.8); }});
    int index = 0;
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        QImage expected(QString(FROTHLY_TEST_DATA "/masked_slide_%1.png").arg(index++));
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(difference(render(), expected), std::make_pair(0, 0));
    }
}

}  // namespace
}  // namespace engine
