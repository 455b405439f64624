// Frame cost of the dashboard with its cover open: the machine strip of twelve busy tiles (drums
// and fans turning, countdowns ticking) and the banner slider always moving, run and painted at
// 2x frame by frame; the same scene built in QGraphicsScene and rendered in the same run; and the
// idle dashboard (free tiles, the slider between moves), whose frames must paint nothing.
// `dashboard_bench DIR` also writes the last frame of each to DIR as PNGs.
#include <QApplication>
#include <QBuffer>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "class/myapp.h"
#include "class/washlist.h"
#include "engine/easing.h"
#include "engine/group.h"
#include "engine/http_fake.h"
#include "engine/image.h"
#include "engine/qt/qt_renderer.h"
#include "engine/qt/text_layout.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/image_slider.h"
#include "lib_console.h"
#include "lib_runtime.h"
#include "lib_util_time.h"

namespace {

// The canvas is 375 by 667 content units. At a scale of 2 that gives a frame of 750 by 1334
// pixels, for the engine and for the QGraphicsScene alike.
constexpr double kWidth = 375, kHeight = 667, kScale = 2;
// With the 17 ms step used by both loops, 600 frames cover 10.2 s of simulated time: eight whole
// slides of 1200 ms and ten changes of each countdown.
constexpr int kFrames = 600, kTiles = 12;
// The wall-clock time at which each engine clock starts. The start times in the tile records count
// back from it, so the remaining times come out the same in every run.
constexpr double kWallStart = 1'700'000'000;
// The slider moves for as long as it waits, so every measured frame has it moving.
constexpr int64_t kSlideMs = 1200;

// Where the parts of the open dashboard stand, in content units.
constexpr double kNavBar = 64;
// The tile centre is measured from the top of the strip and comes to 27.2 units. The engine uses
// it as it is inside its container, while the scene adds kStripTop because its strip item keeps
// its own origin at the scene's.
constexpr double kStripTop = kNavBar, kTileY = 36 * 0.7 + 2;  // the tiles' centres in the strip
constexpr double kCoverTop = 0.45 * kWidth;
constexpr double kSliderW = 0.875 * kWidth, kSliderH = kSliderW / 2;
constexpr double kTabH = 0.0933 * kWidth;
// Measured from the top of the screen, about 295.8 units. Code that places something inside the
// engine's cover group must subtract kCoverTop, since the group itself is already moved down by
// that much.
constexpr double kSliderY = kCoverTop + kTabH + 2 + (kSliderH + 16) / 2;  // the slider's centre

struct Stats {
    double median, p90, max;
};
// Takes the times by value, so that sorting leaves the caller's frame order alone. The list must
// not be empty. With 600 times the median is the element at index 300, the upper of the two middle
// ones, and p90 is the one at index 540.
Stats stats(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back()};
}
// Uses the steady clock, which a change of the system time cannot move, and returns fractional
// milliseconds because a frame may take less than one.
template <typename Fn>
double timed(Fn&& fn) {
    auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Draws a banner in memory, so that the benchmark needs no picture files for the slider. Indices
// 0, 1 and 2 give the hues 40, 130 and 220, which tells the slides apart, and 700 by 350 has the
// slider's own 2:1 shape.
QByteArray bannerPng(int i) {
    QImage image(700, 350, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 700, 350);
    g.setColorAt(0, QColor::fromHsv(40 + i * 90, 200, 240));
    g.setColorAt(1, QColor(0x10, 0x18, 0x20));
    p.fillRect(image.rect(), g);
    // The painter has to let go of the image before it is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every third tile (2, 5, 8, 11) is of type 2 and tiles 1, 5 and 9 carry the promotion price.
// SceneDashboard repeats both rules with the same remainders, so a change here has to be made
// there too, or the two scenes no longer show the same work.
nlohmann::json tileRecord(int i, bool busy) {
    // Each tile started a minute before the one to its left. Tile 11 has thus used 660 s of its
    // 2400 and has 1740 s left, far more than the 13.2 s that the longer of the two runs
    // simulates, so no countdown ends while frames are measured.
    return {{"id", "r" + std::to_string(i)},
            {"asset_id", i},
            {"asset_name", "ARI" + std::to_string(100 + i)},
            {"asset_type", i % 3 == 2 ? 2 : 1},
            {"price", 40},
            {"as_asset_promotion", i % 4 == 1 ? 1 : 0},
            {"as_asset_promotionprice", 30},
            {"status", busy ? 2 : 1},
            {"starttime", kWallStart - 60 * i},
            {"period", 2400}};
}

// The engine's dashboard: dark page, the strip in its clipping view, the cover with the slider's
// frame and the slider, the bottom bar.
struct EngineDashboard {
    std::shared_ptr<app::Washlist> row = std::make_shared<app::Washlist>();
    std::shared_ptr<engine::ImageSlider> slider;
};

// Builds the scene from back to front: page, strip, cover, then the bar and its icons. The caller
// has to keep the returned row and slider for as long as the scene runs, and `autoMove` decides
// whether the slider is moving or at rest during the measurement.
EngineDashboard buildEngineDashboard(engine::Runtime& rt, engine::HttpClient& http, bool busy,
                                     int64_t autoMove) {
    auto root = rt.stage().scenes();
    auto page = engine::RectShape::create(kWidth / 2, kHeight / 2, kWidth, kHeight);
    page->setFillColor({0x26 / 255.f, 0x26 / 255.f, 0x26 / 255.f, 1});
    root->insert(page);
    EngineDashboard d;
    // The strip is 83.75 units high and ends at 147.75, above the cover's top edge at 168.75.
    auto strip = engine::Container::create(kWidth, 0.45 * kWidth - 85);
    strip->setAnchor(0, 0);
    strip->setPosition(0, kStripTop);
    nlohmann::json records = nlohmann::json::array();
    for (int i = 0; i < kTiles; ++i) records.push_back(tileRecord(i, busy));
    auto row = d.row->create(0, kTileY, records);
    row->setScale(0.7, 0.7);
    strip->insert(row);
    root->insert(strip);

    auto cover = engine::Group::create();
    cover->setY(kCoverTop);
    // Shapes are placed by their centre, and here in the cover's coordinates: the rectangle is
    // 498.25 high, so its centre lies 249.125 below the cover's top.
    auto grey = engine::RectShape::create(kWidth / 2, (kHeight - kCoverTop) / 2, kWidth, kHeight - kCoverTop);
    grey->setFillColor({0.95f, 0.95f, 0.95f, 1});
    cover->insert(grey);
    auto tab =
        engine::Image::create(rt.assets(), "assets/dragTab3.png", engine::Folder::Resource, kWidth, kTabH);
    tab->setAnchor(0, 0);
    cover->insert(tab);
    // One box behind the slide in view and one behind each neighbour. The boxes are 344.125 wide
    // and 352.125 apart, which leaves a gap of 8 between them and lets about 7.4 units of each
    // neighbour show at the screen's edges.
    for (double dx : {-(kSliderW + 24), 0.0, kSliderW + 24}) {
        auto box = engine::RoundedRect::create(kWidth / 2 + dx, kSliderY - kCoverTop, kSliderW + 16,
                                               kSliderH + 16, 8);
        box->setFillColor({0x8c / 255.f, 0x8c / 255.f, 0x8c / 255.f, 1});
        cover->insert(box);
    }
    std::vector<std::string> images;
    // The handler in runEngine answers by the order of the requests and does not look at the
    // address.
    for (int i = 0; i < 3; ++i) images.push_back("http://127.0.0.1:1/banner" + std::to_string(i) + ".png");
    d.slider = engine::ImageSlider::create(rt, http,
                                           {.width = kSliderW,
                                            .height = kSliderH,
                                            .images = images,
                                            .autoMoveMs = autoMove,
                                            .animationTime = kSlideMs});
    d.slider->setPosition(kWidth / 2, kSliderY - kCoverTop);
    cover->insert(d.slider);
    root->insert(cover);

    auto bar = engine::RoundedRect::create(kWidth / 2, kHeight - 30, kWidth - 16, 60, 12);
    bar->setFillColor({1, 1, 1, 1});
    root->insert(bar);
    const char* icons[] = {"assets/icon-topup1.png", "assets/scan-main.png", "assets/icon-his1.png"};
    for (int i = 0; i < 3; ++i) {
        auto icon = engine::Image::create(rt.assets(), icons[i], engine::Folder::Resource, 28, 28);
        icon->setPosition(kWidth / 2 + (i - 1) * 0.3 * (kWidth - 16), kHeight - 38);
        root->insert(icon);
    }
    return d;
}

// The same open dashboard in QGraphicsScene, with its animations stepped by hand.
class SceneDashboard {
public:
    // Builds every item once; step() later changes only the ones remembered in the member lists.
    // It loads pixmaps, so the QApplication must exist before an object of this class does.
    explicit SceneDashboard(const QString& resources) {
        auto pix = [&](const char* file) { return QPixmap(resources + "/assets/" + file + "@2x.png"); };
        m_scene.setSceneRect(0, 0, kWidth, kHeight);
        m_scene.addRect(0, 0, kWidth, kHeight, Qt::NoPen, QColor(0x26, 0x26, 0x26));
        // With neither pen nor brush the strip paints nothing itself and serves to clip the row
        // inside it.
        auto* strip = m_scene.addRect(0, kStripTop, kWidth, 0.45 * kWidth - 85, Qt::NoPen, Qt::NoBrush);
        strip->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
        // Empty rectangles like this one stand in for groups: they give their children a common
        // origin, position and scale.
        auto* row = new QGraphicsRectItem(0, 0, 0, 0, strip);
        row->setPen(Qt::NoPen);
        row->setPos(0, kStripTop + kTileY);
        row->setScale(0.7);
        QPixmap sheet = pix("wash-sprite2");
        // The sheet holds twelve frames to a row. The last of the 139, number 138, sits in column
        // 6 of row 11, both counted from zero.
        const int frame = sheet.width() / 12;
        for (int f = 0; f < 139; ++f)
            m_drumFrames.push_back(sheet.copy((f % 12) * frame, (f / 12) * frame, frame, frame));
        QPixmap icon = pix("icon-wash4"), price = pix("listPriceBG"), sale = pix("sale-price"),
                badge = pix("panelBG-2"), fan = pix("icon-dryer-fan4");
        QFont font("Roboto");
        font.setPixelSize(13);
        font.setBold(true);
        QFont tagFont = font;
        tagFont.setPixelSize(16);
        auto sized = [](QGraphicsPixmapItem* item, double w, double h) {
            // In the picture's own units (a @2x file loads at a pixel ratio of 2).
            QSizeF size = item->boundingRect().size();
            // A picture of 112 pixels at a ratio of 2 measures 56 here, so a wanted width of 56
            // gives a factor of 1. The picture must have loaded, since its size is the divisor.
            item->setTransform(QTransform::fromScale(w / size.width(), h / size.height()));
        };
        auto centred = [&](QGraphicsItem* parent, const QPixmap& p, double cx, double cy, double w,
                           double h) {
            auto* item = new QGraphicsPixmapItem(p, parent);
            item->setTransformationMode(Qt::SmoothTransformation);
            sized(item, w, h);
            // The scaling keeps the item's top left corner in place, so half the wanted size is
            // taken off to put the centre at the given point.
            item->setPos(cx - w / 2, cy - h / 2);
            return item;
        };
        auto* add = new QGraphicsRectItem(0, 0, 0, 0, row);
        add->setPen(Qt::NoPen);
        add->setPos(kWidth / 10, 0);
        centred(add, pix("icon-addwash"), 0, 0, 56, 56);
        centred(add, pix("panelBG-9"), 0, 38, 60, 20);
        auto* addText = new QGraphicsSimpleTextItem("Add", add);
        addText->setFont(font);
        addText->setBrush(Qt::white);
        addText->setPos(-12, 30);
        for (int i = 0; i < kTiles; ++i) {
            auto* tile = new QGraphicsRectItem(0, 0, 0, 0, row);
            tile->setPen(Qt::NoPen);
            // The first place, at 37.5, belongs to the add button, so tile 0 stands at 112.5 and
            // the others follow 75 apart, or 52.5 on screen after the row's scale of 0.7. Tiles 7
            // to 11 therefore lie wholly to the right of the screen; they are still stepped, but
            // clipped.
            tile->setPos(kWidth / 10 + (i + 1) * kWidth / 5, 0);
            centred(tile, icon, 0, 0, 56, 56);
            bool dryer = i % 3 == 2;
            if (dryer) {
                auto* f = centred(tile, fan, 0, -6, 34, 34);
                // Rotation turns about this point, given in the picture's unscaled units. Left at
                // the default, the fan would swing about its top left corner.
                f->setTransformOriginPoint(f->boundingRect().center());
                m_fans.push_back(f);
            } else {
                m_drums.push_back(centred(tile, m_drumFrames[0], 0, -6, 34, 34));
            }
            centred(tile, i % 4 == 1 ? sale : price, -28 + 10, -28 + 2, 36, 20);
            auto* tagText = new QGraphicsSimpleTextItem(i % 4 == 1 ? "30" : "40", tile);
            tagText->setFont(tagFont);
            tagText->setBrush(Qt::white);
            tagText->setPos(-28, -36);
            centred(tile, badge, 0, 38, 60, 20);
            auto* count = new QGraphicsSimpleTextItem(tile);
            count->setFont(font);
            count->setBrush(Qt::white);
            count->setPos(-18, 30);
            // The place in this list is the tile's number, from which step() works out the time
            // left.
            m_counts.push_back(count);
        }

        auto* cover =
            m_scene.addRect(0, kCoverTop, kWidth, kHeight - kCoverTop, Qt::NoPen, QColor(0xF2, 0xF2, 0xF2));
        centred(cover, pix("dragTab3"), kWidth / 2, kCoverTop + kTabH / 2, kWidth, kTabH);
        // The cover item stays at the scene's origin and only its rectangle is moved down, so its
        // children use screen coordinates and kCoverTop is not subtracted here as it is in the
        // engine's version.
        for (double dx : {-(kSliderW + 24), 0.0, kSliderW + 24}) {
            auto* box = new QGraphicsPathItem(cover);
            QPainterPath path;
            path.addRoundedRect(kWidth / 2 + dx - kSliderW / 2 - 8, kSliderY - kSliderH / 2 - 8,
                                kSliderW + 16, kSliderH + 16, 8, 8);
            box->setPath(path);
            box->setPen(Qt::NoPen);
            box->setBrush(QColor(0x8c, 0x8c, 0x8c));
        }
        auto* frameItem = new QGraphicsRectItem(kWidth / 2 - kSliderW / 2, kSliderY - kSliderH / 2, kSliderW,
                                                kSliderH, cover);
        frameItem->setPen(Qt::NoPen);
        frameItem->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
        // The three banners hang side by side from this one item, so step() moves them all with a
        // single setX while the frame around it clips whatever lies outside.
        m_slides = new QGraphicsRectItem(0, 0, 0, 0, frameItem);
        m_slides->setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            QPixmap banner;
            banner.loadFromData(bannerPng(i));
            centred(m_slides, banner, kWidth / 2 + i * kSliderW, kSliderY, kSliderW, kSliderH);
        }
        auto* bar = new QGraphicsPathItem;
        QPainterPath path;
        path.addRoundedRect(8, kHeight - 60, kWidth - 16, 60, 12, 12);
        bar->setPath(path);
        bar->setPen(Qt::NoPen);
        bar->setBrush(Qt::white);
        // Added after the cover, since top-level items of equal Z value are stacked in the order
        // they were added. The scene now owns the bar along with its icons.
        m_scene.addItem(bar);
        const char* icons[] = {"icon-topup1", "scan-main", "icon-his1"};
        for (int i = 0; i < 3; ++i)
            centred(bar, pix(icons[i]), kWidth / 2 + (i - 1) * 0.3 * (kWidth - 16), kHeight - 38, 28, 28);
    }

    // The animations at `ms` since the start: drum frames, fan turns, countdowns, the slide.
    void step(int64_t ms) {
        // Multiplying before dividing keeps the integer result exact enough: 2250 ms gives frame
        // 69, and the largest remainder, 4499, gives 138, the last valid index.
        int drumFrame = static_cast<int>((ms % 4500) * 139 / 4500);
        for (auto* d : m_drums) d->setPixmap(m_drumFrames[drumFrame]);
        // The fans wait 500 ms and then make three turns every 5 s. Since 1080 degrees are whole
        // turns, the jump back to zero does not show.
        double fanT = std::fmod(std::max<int64_t>(0, ms - 500), 5000) / 5000.0;
        for (auto* f : m_fans) f->setRotation(-1080 * engine::easing::inSine(fanT));
        int64_t second = ms / 1000;
        // The texts are set again when the second changes and not on every frame. The starting
        // value of -1 makes the first call set them whatever the time.
        if (second != m_second) {
            m_second = second;
            for (size_t i = 0; i < m_counts.size(); ++i) {
                // Matches the start times in tileRecord: ten seconds in, tile 1 has 2400 - 60 - 10
                // = 2330 s left and shows 38:50.
                int64_t left = 2400 - static_cast<int64_t>(i) * 60 - second;
                m_counts[i]->setText(
                    QString("%1:%2").arg(left / 60, 2, 10, QChar('0')).arg(left % 60, 2, 10, QChar('0')));
            }
        }
        // The slide number picks the start and the target, and the remainder gives the progress
        // between them. Slide 2 runs from -656.25 back to 0, so the third move returns across both
        // other banners to the first.
        int64_t slide = ms / kSlideMs;
        double t = static_cast<double>(ms % kSlideMs) / kSlideMs;
        double from = -static_cast<double>(slide % 3) * kSliderW,
               to = -static_cast<double>((slide + 1) % 3) * kSliderW;
        m_slides->setX(from + (to - from) * engine::easing::outExpo(t));
    }
    void render(QImage& image) {
        image.fill(Qt::black);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Maps the 375 by 667 scene onto the whole image, which doubles it in both directions.
        m_scene.render(&p, QRectF(0, 0, image.width(), image.height()), m_scene.sceneRect());
    }

private:
    QGraphicsScene m_scene;
    std::vector<QPixmap> m_drumFrames;
    // Borrowed pointers: the scene owns the items and deletes them, so these lists must not be
    // used to free anything.
    std::vector<QGraphicsPixmapItem*> m_drums, m_fans;
    std::vector<QGraphicsSimpleTextItem*> m_counts;
    QGraphicsRectItem* m_slides = nullptr;
    int64_t m_second = -1;
};

// Qt turns point sizes into pixels by the resolution of the device painted on, so the image is
// given the one that the engine's text layout works with.
QImage newFrame() {
    QImage frame(int(kWidth * kScale), int(kHeight * kScale), QImage::Format_ARGB32_Premultiplied);
    frame.setDotsPerMeterX(engine::kTextDotsPerMeter);
    frame.setDotsPerMeterY(engine::kTextDotsPerMeter);
    return frame;
}

// Runs the engine's dashboard for kFrames frames after `warmMs`; the frame times and the number
// of frames that painted.
std::pair<std::vector<double>, uint64_t> runEngine(bool busy, int64_t autoMove, int64_t warmMs, QImage& frame,
                                                   const QTemporaryDir& cache) {
    engine::RuntimeOptions options{
        .contentWidth = kWidth,
        .contentHeight = kHeight,
        .pixelWidth = int(kWidth * kScale),
        .pixelHeight = int(kHeight * kScale),
        .folders = {.resource = FROTHLY_RESOURCES, .cache = cache.path().toStdString()}};
    engine::Runtime rt(options);
    rt.console().setEcho(false);
    rt.assets().loadFonts();
    app::setRuntime(&rt);
    app::setConsole(&rt.console());
    // The wall clock follows the simulated one, so countdowns advance by 17 ms a frame however
    // long the frame really takes. The function refers to the local runtime and has to be removed
    // before that goes away.
    app::setWallClock([&rt] { return kWallStart + rt.clock().nowMs() / 1000.0; });
    engine::FakeHttpClient http(rt);
    // The counter lives in the handler and goes up with each request, so the first three answers
    // are banners 0, 1 and 2.
    http.setHandler([n = 0](const engine::FakeHttpClient::Sent&) mutable {
        return engine::FakeHttpClient::Script(engine::httpAnswer(200, bannerPng(n++).toStdString()));
    });
    auto dashboard = buildEngineDashboard(rt, http, busy, autoMove);
    // Painting happens inside the runtime's frame call, so its cost is part of the measured time.
    // The image is the caller's and holds the last painted frame after the return.
    rt.setPaintListener([&] {
        frame.fill(Qt::black);
        QPainter p(&frame);
        engine::paintStage(rt.stage(), rt.assets(), kScale, p);
    });
    rt.advance(warmMs);
    std::vector<double> ms;
    // Read after the warm-up, so that frames painted while the scene settled do not count.
    const auto paintedBefore = rt.paintedFrames();
    for (int i = 0; i < kFrames; ++i) ms.push_back(timed([&] { rt.frame(17); }));
    const auto painted = rt.paintedFrames() - paintedBefore;
    // The row and the slider are let go while the runtime and the app's hooks are still in place;
    // the hooks are then cleared because they point into this function's local runtime.
    dashboard = {};
    app::setWallClock(nullptr);
    app::setConsole(nullptr);
    app::setRuntime(nullptr);
    return {ms, painted};
}

}  // namespace

int main(int argc, char** argv) {
    // Draws without a window unless the caller has chosen a platform; it must be set before the
    // application object is made, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    auto& state = app::myapp;
    state.lang = "en";
    state.reso = 3;
    state.mainFontBold = "SukhumvitSet-SemiBold";
    QTemporaryDir cache;

    QImage engineFrame = newFrame();
    auto [moving, paintedMoving] = runEngine(true, kSlideMs, 600, engineFrame, cache);

    SceneDashboard scene(FROTHLY_RESOURCES);
    QImage sceneFrame = newFrame();
    std::vector<double> sceneMs;
    for (int i = 0; i < kFrames; ++i) {
        // Starts where the engine's warm-up ends and takes the same 17 ms steps, so both sides go
        // through the same stretch of the animations.
        int64_t at = 600 + 17 * i;
        // Stepping and rendering are timed together, because the engine's frame call also includes
        // both.
        sceneMs.push_back(timed([&] {
            scene.step(at);
            scene.render(sceneFrame);
        }));
    }

    // Idle: free tiles, and the slider's next move far off (after its first move has ended).
    QImage idleFrame = newFrame();
    // The next move is due only after 100 s, while the warm-up and the measured frames together
    // simulate 13.2 s.
    auto [idle, paintedIdle] = runEngine(false, 100000, 3000, idleFrame, cache);

    if (argc > 1) {
        engineFrame.save(QString("%1/dashboard_bench_engine.png").arg(argv[1]));
        sceneFrame.save(QString("%1/dashboard_bench_qgraphicsscene.png").arg(argv[1]));
    }
    auto e = stats(moving), s = stats(sceneMs), i = stats(idle);
    std::printf(
        "open dashboard, %dx%d pixels, %d frames: %d busy tiles (drums, fans, countdowns), slider moving\n",
        engineFrame.width(), engineFrame.height(), kFrames, kTiles);
    std::printf("engine:          median %.3f ms, p90 %.3f ms, max %.3f ms (budget 16.7 ms); painted %llu\n",
                e.median, e.p90, e.max, static_cast<unsigned long long>(paintedMoving));
    std::printf("QGraphicsScene:  median %.3f ms, p90 %.3f ms, max %.3f ms\n", s.median, s.p90, s.max);
    std::printf("idle dashboard:  median %.3f ms a frame; frames painted %llu of %d (must be 0)\n", i.median,
                static_cast<unsigned long long>(paintedIdle), kFrames);
    // Timings do not affect the exit code. It reports failure when the moving dashboard painted
    // nothing or the idle one painted even a single frame.
    return paintedMoving > 0 && paintedIdle == 0 ? 0 : 1;
}
