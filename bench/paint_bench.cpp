// Frame costs at 2x in software, ours against a QGraphicsView painting the same scene (a paint
// event of its viewport, culled through the scene's index), frame by frame in turn, in three
// cases: a dashboard-like screen with its scrolling strip of machine cards (about 300 objects)
// while the cards' drums turn, the dashboard's three machine faces running, and the side menu
// sliding in with a masked avatar. Each case paints every frame whole and then only what changed,
// both ways, and compares the pixels. `paint_bench [--frames N] [--case strip|faces|menu]
// [--save DIR]`; DIR receives the last frames of each case as PNGs.
#include <QApplication>
#include <QGraphicsView>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_runtime.h"
#include "engine/image.h"
#include "engine/qt/qt_renderer.h"
#include "engine/qt/text_layout.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "graphics_scene_mirror.h"
#include "lib_util_time.h"
#include "machine_faces.h"

namespace {

constexpr double kWidth = 320, kHeight = 568, kScale = 2;
constexpr double kClipTop = 150, kClipHeight = 340;  // the scrolling list of machines

// One thing on the dashboard, described once and built for both renderers.
struct Item {
    // Both builders switch on this, so a new kind needs a case in each of them.
    enum Kind { Rect, Rounded, Picture, Label } kind;
    // Labels leave out w and h, which are then 0. Their real size comes from the text once it is
    // built, so nothing may rely on these two for a Label.
    double x, y, w, h;  // top-left and size in content units
    // Ignored for pictures, which leave it at the invalid default QColor.
    QColor color;
    double radius = 0;
    double rotation = 0;  // about the centre
    QString text;         // label text, or the picture's file
    QString family;
    // Font size in content units, used by labels only. It becomes the font's pixel size in the
    // scene and fontSize in the engine.
    int size = 0;
    // Line width in content units at which a label breaks. 0 means a single line, and also selects
    // the lighter text item in the scene.
    double wrap = 0;
    bool clipped = false;  // inside the clipping container (coordinates relative to it)
    bool turning = false;  // a machine's drum, turned every frame in the runtime measure
};

// The order of the list is the painting order: header first, then the clipped machine cards, then
// the tab bar. It holds 6 header items, 36 cards of 8 items and 11 items for the tab bar, 305 in
// all. buildGraphicsScene depends on there being exactly six items before the first clipped one.
std::vector<Item> dashboard() {
    const QColor theme(0xF4, 0xBA, 0x1C), card(255, 255, 255, 235), ink(40, 40, 40);
    std::vector<Item> items;
    items.push_back({Item::Rect, 0, 0, kWidth, kHeight, QColor(246, 246, 242)});
    items.push_back({Item::Rect, 0, 0, kWidth, 64, theme});
    items.push_back({.kind = Item::Label,
                     .x = 16,
                     .y = 24,
                     .color = ink,
                     .text = "ยอดคงเหลือ 1,234 บาท",
                     .family = "Noto Sans Thai",
                     .size = 18});
    items.push_back({.kind = Item::Picture, .x = 280, .y = 22, .w = 24, .h = 24, .text = "bell.png"});
    items.push_back(
        {.kind = Item::Rounded, .x = 12, .y = 74, .w = 296, .h = 66, .color = card, .radius = 10});
    items.push_back({.kind = Item::Label,
                     .x = 24,
                     .y = 82,
                     .color = ink,
                     .text = "ผู้ใช้กรุณาตรวจสอบยอดเงินคงเหลือก่อนชำระค่าบริการทุกครั้ง",
                     .family = "Noto Sans Thai",
                     .size = 13,
                     .wrap = 270});
    for (int i = 0; i < 36; ++i) {  // two columns of machine cards, most of them scrolled away
        // Even i goes to the left column at x = 12, odd i to the right at x = 164, and i / 2 is
        // the row. Rows are 118 apart, so row 2 starts at y = 244 and is cut by the 340 high
        // container, while row 3 starts at 362 and lies outside it. Six of the 36 cards are
        // therefore at least partly visible, and the other 30 test how cheaply hidden objects are
        // skipped.
        double x = 12 + (i % 2) * 152, y = 8 + (i / 2) * 118;
        // Every third card, starting with i = 0, gets the dryer picture and the longer status
        // text.
        bool washer = i % 3 != 0;
        items.push_back({.kind = Item::Rounded,
                         .x = x,
                         .y = y,
                         .w = 144,
                         .h = 110,
                         .color = card,
                         .radius = 12,
                         .clipped = true});
        items.push_back({.kind = Item::Picture,
                         .x = x + 8,
                         .y = y + 8,
                         .w = 56,
                         .h = 56,
                         .text = washer ? "washer.png" : "dryer.png",
                         .clipped = true});
        // The drum lies centred on the machine picture: 8 further in on each side and 16 smaller.
        // Each card has its own starting angle, for example 34 degrees for i = 2, so the turned
        // pictures are not all drawn at one angle.
        items.push_back({.kind = Item::Picture,
                         .x = x + 16,
                         .y = y + 16,
                         .w = 40,
                         .h = 40,
                         .rotation = 17.0 * i,
                         .text = "drum.png",
                         .clipped = true,
                         .turning = true});
        items.push_back({.kind = Item::Label,
                         .x = x + 70,
                         .y = y + 10,
                         .color = ink,
                         .text = QString("Washer %1").arg(i + 1),
                         .family = "Roboto",
                         .size = 13,
                         .clipped = true});
        items.push_back({.kind = Item::Label,
                         .x = x + 70,
                         .y = y + 30,
                         .color = QColor(0, 150, 80),
                         .text = washer ? "ว่าง" : "กำลังอบผ้า",
                         .family = "Noto Sans Thai",
                         .size = 12,
                         .clipped = true});
        // The minutes differ from card to card, so that the texts are mostly distinct strings. The
        // last arg pads to two digits with zeros: i = 9 gives 63 % 60 = 3 and the text "19:03
        // min".
        items.push_back({.kind = Item::Label,
                         .x = x + 8,
                         .y = y + 74,
                         .color = ink,
                         .text = QString("%1:%2 min").arg(10 + i).arg(i * 7 % 60, 2, 10, QChar('0')),
                         .family = "Roboto",
                         .size = 16,
                         .clipped = true});
        items.push_back({.kind = Item::Rounded,
                         .x = x + 96,
                         .y = y + 78,
                         .w = 40,
                         .h = 22,
                         .color = theme,
                         .radius = 11,
                         .clipped = true});
        items.push_back({.kind = Item::Label,
                         .x = x + 104,
                         .y = y + 81,
                         .color = Qt::white,
                         .text = "฿40",
                         .family = "Roboto",
                         .size = 12,
                         .clipped = true});
    }
    // The bar starts at y = 512, below the container's lower edge at 150 + 340 = 490.
    items.push_back({Item::Rect, 0, kHeight - 56, kWidth, 56, Qt::white});
    const char* tabs[] = {"หน้าแรก", "เครื่อง", "กระเป๋า", "โปรโมชั่น", "บัญชี"};
    for (int i = 0; i < 5; ++i) {
        double x = i * 64.0;
        items.push_back({.kind = Item::Picture,
                         .x = x + 20,
                         .y = kHeight - 50,
                         .w = 24,
                         .h = 24,
                         .text = i % 2 ? "washer.png" : "bell.png"});
        items.push_back({.kind = Item::Label,
                         .x = x + 8,
                         .y = kHeight - 22,
                         .color = ink,
                         .text = QString::fromUtf8(tabs[i]),
                         .family = "Noto Sans Thai",
                         .size = 11});
    }
    return items;
}

// The side menu as it slides in over the dashboard: a white panel with the member's round
// avatar (a masked picture) and a few lines of text.
constexpr double kMenuWidth = 260, kAvatar = 80, kAvatarY = 90;
// Duration of one slide, shared by the engine's transition and by menuX, so both menus move at the
// same pace.
constexpr int64_t kSlideMs = 600;
const char* const kMenuLines[] = {"Ploy Demo", "ยอดคงเหลือ 560 บาท", "ประวัติการใช้งาน", "ตั้งค่า", "ออกจากระบบ"};

// The caller gets a group that is not yet in the stage, and moves the whole menu by the group's x
// alone. The children use coordinates relative to the menu's left edge, so the group has to start
// at x = -260 to be hidden.
std::shared_ptr<engine::Group> buildEngineMenu(engine::Assets& assets) {
    using namespace engine;
    auto menu = Group::create();
    // The panel and the avatar are placed by their centres, hence the halved sizes.
    auto panel = RectShape::create(kMenuWidth / 2, kHeight / 2, kMenuWidth, kHeight);
    panel->setFillColor({1, 1, 1, 1});
    menu->insert(panel);
    auto avatar = Image::create(assets, "avatar.png", Folder::Resource, kAvatar, kAvatar);
    avatar->setPosition(kMenuWidth / 2, kAvatarY);
    avatar->setMask("round_mask.png");
    menu->insert(avatar);
    double y = 150;
    for (const char* line : kMenuLines) {
        auto text = Text::create(
            assets, line, {.font = "Noto Sans Thai", .fontSize = 15, .color = {0.16f, 0.16f, 0.16f, 1}});
        // Anchoring at the top-left corner makes (24, y) the same point that setPos uses for the
        // lines in buildSceneMenu.
        text->setAnchor(0, 0);
        text->setPosition(24, y);
        menu->insert(text);
        y += 36;
    }
    return menu;
}

// The avatar and its round mask (white shows), at 1x and 2x.
void writeAvatar(const QString& dir) {
    for (int scale : {1, 2}) {
        // 80 pixels for the 1x file and 160 for the @2x file.
        const int side = int(kAvatar) * scale;
        QImage avatar(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                avatar.setPixelColor(x, y, QColor(255 * x / side, 180, 255 * y / side));
        avatar.save(QString("%1/avatar%2.png").arg(dir, scale == 1 ? "" : "@2x"));
        // This format has no alpha channel, so the mask is carried by brightness alone: a white
        // disc on black.
        QImage mask(side, side, QImage::Format_RGB32);
        mask.fill(Qt::black);
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0, 0, side, side));
        // The painter is ended before saving, so that the file gets the finished drawing.
        p.end();
        mask.save(QString("%1/round_mask%2.png").arg(dir, scale == 1 ? "" : "@2x"));
    }
}

// Small pictures at 1x and 2x, drawn here so the benchmark needs no build step.
void writePictures(const QString& dir) {
    writeAvatar(dir);
    struct Picture {
        const char* name;
        QColor color;
    };
    for (auto [name, color] :
         {Picture{"washer", QColor(60, 140, 220)}, Picture{"dryer", QColor(230, 120, 60)},
          Picture{"drum", QColor(200, 220, 240)}, Picture{"bell", QColor(90, 90, 90)}}) {
        for (int scale : {1, 2}) {
            QImage img(48 * scale, 48 * scale, QImage::Format_ARGB32);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            // Lets the drawing below use the same 48 x 48 coordinates for both files. The @2x file
            // has 96 x 96 pixels and lines twice as thick in pixels.
            p.scale(scale, scale);
            p.setBrush(color);
            p.setPen(QPen(Qt::white, 3));
            p.drawEllipse(QRectF(4, 4, 40, 40));
            // The line across the disc makes a rotation visible; a plain disc would look the same
            // at any angle.
            p.drawLine(QPointF(24, 8), QPointF(24, 40));
            p.end();
            img.save(QString("%1/%2%3.png").arg(dir, name, scale == 1 ? "" : "@2x"));
        }
    }
}

// QColor's channels are converted to the range 0 to 1, alpha included: the cards' alpha of 235
// becomes about 0.92.
engine::Color toColor(const QColor& c) {
    return {float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())};
}

// Builds the dashboard in our display tree; returns the turning drums.
std::vector<std::shared_ptr<engine::DisplayObject>> buildEngine(engine::Group& root, engine::Assets& assets,
                                                                const std::vector<Item>& items) {
    using namespace engine;
    auto clip = Container::create(kWidth, kClipHeight);
    clip->setAnchor(0, 0);
    clip->setPosition(0, kClipTop);
    std::vector<std::shared_ptr<DisplayObject>> drums;
    // The container goes into the root only when the first clipped item comes up. That places it
    // after the header and before the tab bar in the tree, in line with the painting order of the
    // list. Later clipped items go into the container that is already there.
    bool clipInserted = false;
    for (const auto& item : items) {
        if (item.clipped && !clipInserted) {
            root.insert(clip);
            clipInserted = true;
        }
        std::shared_ptr<DisplayObject> object;
        switch (item.kind) {
            case Item::Rect: {
                // Created at the origin, because the common code after the switch sets the
                // position of every kind.
                auto r = RectShape::create(0, 0, item.w, item.h);
                r->setFillColor(toColor(item.color));
                object = r;
                break;
            }
            case Item::Rounded: {
                auto r = RoundedRect::create(0, 0, item.w, item.h, item.radius);
                r->setFillColor(toColor(item.color));
                object = r;
                break;
            }
            case Item::Picture:
                object = Image::create(assets, item.text.toStdString(), Folder::Resource, item.w, item.h);
                break;
            case Item::Label:
                object = Text::create(assets, item.text.toStdString(),
                                      {.font = item.family.toStdString(),
                                       .fontSize = double(item.size),
                                       .color = toColor(item.color),
                                       .wrapWidth = item.wrap});
                break;
        }
        object->setAnchor(0.5, 0.5);
        // Items give their top-left corner, but objects are placed by their centre so that they
        // turn about it. The size is read from the object because labels have none in the item.
        // The first drum, at x = 28 and 40 wide, gets its centre at x = 48.
        object->setPosition(item.x + object->width() / 2, item.y + object->height() / 2);
        object->setRotation(item.rotation);
        (item.clipped ? static_cast<Group&>(*clip) : root).insert(object);
        // Drums are shared with the tree, so main can start transitions on them later without
        // searching for them.
        if (item.turning) drums.push_back(object);
    }
    return drums;
}

QImage targetImage() {
    QImage img(int(kWidth * kScale), int(kHeight * kScale), QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(engine::kTextDotsPerMeter);
    img.setDotsPerMeterY(engine::kTextDotsPerMeter);
    img.fill(Qt::black);
    return img;
}

// The mirror's scene in a view as the app's window shows the stage: 2x, no frame, no scroll bars.
class SceneView {
public:
    explicit SceneView(QGraphicsScene& scene) : m_view(&scene) {
        m_view.setFrameShape(QFrame::NoFrame);
        m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                              QPainter::SmoothPixmapTransform);
        m_view.setBackgroundBrush(Qt::black);
        m_view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_view.setSceneRect(0, 0, kWidth, kHeight);
        m_view.setTransform(QTransform::fromScale(kScale, kScale));
        m_view.setFixedSize(int(kWidth * kScale), int(kHeight * kScale));
    }
    // A paint event of the viewport over `region` (the whole of it when empty), into `image`.
    void paint(QImage& image, const QRegion& region = {}) {
        // The region's corner lands at the offset given.
        m_view.viewport()->render(&image, region.boundingRect().topLeft(), region, {});
    }

private:
    QGraphicsView m_view;
};

struct Difference {
    int pixels = 0, maxChannel = 0;
};
Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (pa[x] == pb[x]) continue;
            d.pixels += 1;
            for (int shift : {0, 8, 16})
                d.maxChannel = std::max(
                    d.maxChannel, std::abs(int((pa[x] >> shift) & 0xff) - int((pb[x] >> shift) & 0xff)));
        }
    }
    return d;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Options {
    int frames = 600;
    std::string only;  // one case, for a profiler run
    QString saveDir;
};

// Runs `frames` frames of what moves on `rt`'s stage. In each frame, in turn: our changed parts
// (through the runtime's paint) and the view's repaint of the region we repainted (timed, with
// the scene's own updates of the frame); after the last, both whole repaints, and the pixels are
// compared. Then three times as many frames, each timing one of our changed parts, our whole
// repaint and the view's whole repaint, in turn: right after our changed parts of the same frame,
// our whole repaint would find the layers they had just made (a moving masked picture's, for
// one). Prints the medians, the ratios and how far the pixels differ.
// `changedGoal`: the most our changed parts may cost against our whole frame, when the case has one.
bool runCase(const char* name, engine::Runtime& rt, const Options& options, const char* file,
             double changedGoal = 0) {
    QImage ours = targetImage(), oursWhole = targetImage(), theirs = targetImage(),
           theirsWhole = targetImage();
    {  // both start from a whole frame, ours first: the mirror takes the pictures it decoded
        QPainter p(&ours);
        engine::paintStage(rt.stage(), rt.assets(), kScale, p);
    }
    GraphicsSceneMirror mirror(*rt.stage().root());
    SceneView view(mirror.scene());
    std::vector<double> part, whole, viewPart, viewWhole, share;
    QRegion region;
    rt.setPaintListener([&] {
        region = engine::repaintDamage(rt.stage(), rt.assets(), kScale, rt.paintDamage(), ours);
        int64_t pixels = 0;
        for (const QRect& r : region) pixels += int64_t(r.width()) * r.height();
        share.push_back(double(pixels) / (int64_t(ours.width()) * ours.height()));
    });
    auto paintWhole = [&] {
        oursWhole.fill(Qt::black);
        QPainter p(&oursWhole);
        engine::paintStage(rt.stage(), rt.assets(), kScale, p);
    };
    auto paintViewWhole = [&] {
        mirror.sync();
        QCoreApplication::processEvents();  // the scene's index and its changed items
        view.paint(theirsWhole);
    };
    mirror.sync();
    QCoreApplication::processEvents();
    view.paint(theirs);
    for (int i = 0; i < options.frames; ++i) {
        region = {};
        rt.frame(17);
        if (region.isEmpty()) share.push_back(0);
        mirror.sync();
        QCoreApplication::processEvents();  // the scene's index and its changed items
        const auto start = std::chrono::steady_clock::now();
        if (!region.isEmpty()) view.paint(theirs, region);
        viewPart.push_back(msSince(start));
    }
    paintWhole();
    view.paint(theirsWhole);
    const Difference parts = compare(ours, oursWhole), views = compare(oursWhole, theirsWhole),
                     viewParts = compare(theirs, theirsWhole);
    if (!options.saveDir.isEmpty()) {
        oursWhole.save(QString("%1/paint_bench_%2_ours.png").arg(options.saveDir, file));
        theirsWhole.save(QString("%1/paint_bench_%2_qgraphicsview.png").arg(options.saveDir, file));
    }

    int turn = 0;
    rt.setPaintListener([&] {
        if (turn != 0) return;
        const auto start = std::chrono::steady_clock::now();
        engine::repaintDamage(rt.stage(), rt.assets(), kScale, rt.paintDamage(), ours);
        part.push_back(msSince(start));
    });
    for (int i = 0; i < 3 * options.frames; ++i) {
        turn = i % 3;
        const size_t timed = part.size();
        rt.frame(17);
        if (turn == 0) {
            if (part.size() == timed) part.push_back(0);  // nothing changed
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        turn == 1 ? paintWhole() : paintViewWhole();
        (turn == 1 ? whole : viewWhole).push_back(msSince(start));
    }
    rt.setPaintListener(nullptr);
    const double w = median(whole), p = median(part), vw = median(viewWhole), vp = median(viewPart);
    std::printf("%s: %zu items in the view (%zu not mirrored), %d frames\n", name, mirror.items(),
                mirror.skipped(), options.frames);
    std::printf(
        "  whole frame    ours %7.3f ms   QGraphicsView %7.3f ms   ours / view %.2f (goal: at most 0.80)\n",
        w, vw, w / vw);
    char goal[32] = "";
    if (changedGoal > 0) std::snprintf(goal, sizeof goal, " (goal: at most %.2f)", changedGoal);
    std::printf(
        "  what changed   ours %7.3f ms   QGraphicsView %7.3f ms   ours / our whole frame %.2f%s, %.0f%% "
        "of the frame's pixels\n",
        p, vp, p / w, goal, 100 * median(share));
    std::printf(
        "  pixels: ours against the view %d differ (largest channel difference %d); what changed "
        "against the whole frame: ours %d, the view's %d\n",
        views.pixels, views.maxChannel, parts.pixels, viewParts.pixels);
    return parts.pixels == 0;
}

engine::RuntimeOptions runtimeOptions(const std::string& resources) {
    return {.contentWidth = kWidth,
            .contentHeight = kHeight,
            .pixelWidth = int(kWidth * kScale),
            .pixelHeight = int(kHeight * kScale),
            .folders = {.resource = resources}};
}

// The strip's drums turning, and then, with them standing still, the menu sliding in.
bool dashboardCases(const Options& options, const QString& pictures) {
    engine::Runtime rt(runtimeOptions(pictures.toStdString()));
    rt.console().setEcho(false);
    auto drums = buildEngine(*rt.stage().scenes(), rt.assets(), dashboard());
    rt.advance(17);
    const auto paintedBefore = rt.paintedFrames();
    rt.advance(17 * 30);
    const bool idle = rt.paintedFrames() == paintedBefore;
    std::printf("dashboard standing still: %s\n",
                idle ? "no frame painted" : "frames painted (they must not)");
    bool ok = idle;
    if (options.only.empty() || options.only == "strip") {
        for (auto& drum : drums)
            rt.transitions().to(drum, {.rotation = drum->rotation() + 360, .time = 2000, .iterations = 0});
        ok &= runCase("dashboard with the strip, its drums turning", rt, options, "strip", 0.35);
        rt.transitions().cancelAll();
    }
    if (options.only.empty() || options.only == "menu") {
        auto menu = buildEngineMenu(rt.assets());
        menu->setX(-kMenuWidth);
        rt.stage().scenes()->insert(menu);
        rt.transitions().to(menu, {.x = 0.0, .time = kSlideMs, .iterations = 0});
        ok &= runCase("menu sliding in with a masked avatar", rt, options, "menu");
    }
    return ok;
}

bool facesCase(const Options& options) {
    auto runtime = benchRuntime(kWidth, kHeight, kScale);
    engine::Runtime& rt = *runtime;
    app::setWallClock([&rt] { return 1'700'000'000 + rt.clock().nowMs() / 1000.0; });
    auto faces = runningMachineFaces(rt, kWidth, "en");
    rt.advance(600);  // the drums have begun turning
    bool ok = runCase("three machine faces running", rt, options, "faces");
    faces.clear();
    app::setWallClock(nullptr);
    app::setConsole(nullptr);
    app::setRuntime(nullptr);
    return ok;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) o.frames = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--case")) o.only = argv[i + 1];
        else if (!std::strcmp(argv[i], "--save")) o.saveDir = argv[i + 1];
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const Options options = parse(argc, argv);
    QTemporaryDir pictures;
    writePictures(pictures.path());
    bool ok = true;
    if (options.only != "faces") ok &= dashboardCases(options, pictures.path());
    if (options.only.empty() || options.only == "faces") ok &= facesCase(options);
    return ok ? 0 : 1;
}
