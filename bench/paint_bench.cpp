// Frame cost of a dashboard-like screen (about 300 objects: pictures, turned pictures, Thai and
// English texts, rounded rectangles, a clipping container) painted at 2x into an image: our
// renderer against the same scene in QGraphicsScene, and the runtime's frames when nothing or
// only the machine faces change. `paint_bench DIR` also writes both frames to DIR as PNGs, to
// compare them by eye.
#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/image.h"
#include "engine/qt/qt_renderer.h"
#include "engine/qt/text_layout.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/text.h"

namespace {

constexpr double kWidth = 320, kHeight = 568, kScale = 2;
constexpr int kFrames = 600;
constexpr double kClipTop = 150, kClipHeight = 340;  // the scrolling list of machines

// One thing on the dashboard, described once and built for both renderers.
struct Item {
    enum Kind { Rect, Rounded, Picture, Label } kind;
    double x, y, w, h;  // top-left and size in content units
    QColor color;
    double radius = 0;
    double rotation = 0;  // about the centre
    QString text;         // label text, or the picture's file
    QString family;
    int size = 0;
    double wrap = 0;
    bool clipped = false;  // inside the clipping container (coordinates relative to it)
    bool turning = false;  // a machine's drum, turned every frame in the runtime measure
};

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
        double x = 12 + (i % 2) * 152, y = 8 + (i / 2) * 118;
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
constexpr int64_t kSlideMs = 600;
const char* const kMenuLines[] = {"Ploy Demo", "ยอดคงเหลือ 560 บาท", "ประวัติการใช้งาน", "ตั้งค่า", "ออกจากระบบ"};

double menuX(int64_t ms) { return -kMenuWidth + kMenuWidth * double(ms % kSlideMs) / kSlideMs; }

std::shared_ptr<engine::Group> buildEngineMenu(engine::Assets& assets) {
    using namespace engine;
    auto menu = Group::create();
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
        text->setAnchor(0, 0);
        text->setPosition(24, y);
        menu->insert(text);
        y += 36;
    }
    return menu;
}

QGraphicsItem* buildSceneMenu(QGraphicsScene& scene, const QString& dir) {
    auto* menu = scene.addRect(0, 0, kMenuWidth, kHeight, Qt::NoPen, Qt::white);
    menu->setZValue(1e6);
    auto* round = new QGraphicsEllipseItem(-kAvatar / 2, -kAvatar / 2, kAvatar, kAvatar, menu);
    round->setPen(Qt::NoPen);
    round->setPos(kMenuWidth / 2, kAvatarY);
    round->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    QPixmap pixmap(dir + "/avatar@2x.png");
    auto* avatar = new QGraphicsPixmapItem(pixmap, round);
    avatar->setTransformationMode(Qt::SmoothTransformation);
    avatar->setOffset(-pixmap.width() / 2.0, -pixmap.height() / 2.0);
    avatar->setScale(kAvatar / pixmap.width());
    QFont font("Noto Sans Thai");
    font.setPixelSize(15);
    double y = 150;
    for (const char* line : kMenuLines) {
        auto* text = new QGraphicsSimpleTextItem(QString::fromUtf8(line), menu);
        text->setFont(font);
        text->setBrush(QColor(40, 40, 40));
        text->setPos(24, y);
        y += 36;
    }
    return menu;
}

// The avatar and its round mask (white shows), at 1x and 2x.
void writeAvatar(const QString& dir) {
    for (int scale : {1, 2}) {
        const int side = int(kAvatar) * scale;
        QImage avatar(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                avatar.setPixelColor(x, y, QColor(255 * x / side, 180, 255 * y / side));
        avatar.save(QString("%1/avatar%2.png").arg(dir, scale == 1 ? "" : "@2x"));
        QImage mask(side, side, QImage::Format_RGB32);
        mask.fill(Qt::black);
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0, 0, side, side));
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
            p.scale(scale, scale);
            p.setBrush(color);
            p.setPen(QPen(Qt::white, 3));
            p.drawEllipse(QRectF(4, 4, 40, 40));
            p.drawLine(QPointF(24, 8), QPointF(24, 40));
            p.end();
            img.save(QString("%1/%2%3.png").arg(dir, name, scale == 1 ? "" : "@2x"));
        }
    }
}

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
    bool clipInserted = false;
    for (const auto& item : items) {
        if (item.clipped && !clipInserted) {
            root.insert(clip);
            clipInserted = true;
        }
        std::shared_ptr<DisplayObject> object;
        switch (item.kind) {
            case Item::Rect: {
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
        object->setPosition(item.x + object->width() / 2, item.y + object->height() / 2);
        object->setRotation(item.rotation);
        (item.clipped ? static_cast<Group&>(*clip) : root).insert(object);
        if (item.turning) drums.push_back(object);
    }
    return drums;
}

void buildGraphicsScene(QGraphicsScene& scene, const QString& dir, const std::vector<Item>& items) {
    auto* clip = scene.addRect(0, 0, kWidth, kClipHeight, Qt::NoPen, Qt::NoBrush);
    clip->setPos(0, kClipTop);
    clip->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    qreal z = 0;
    for (const auto& item : items) {
        QGraphicsItem* g = nullptr;
        // Shapes and pictures are centred on their position so that they turn about their centre.
        QPointF centre(item.x + item.w / 2, item.y + item.h / 2);
        switch (item.kind) {
            case Item::Rect: {
                auto* r = new QGraphicsRectItem(-item.w / 2, -item.h / 2, item.w, item.h);
                r->setBrush(item.color);
                r->setPen(Qt::NoPen);
                g = r;
                break;
            }
            case Item::Rounded: {
                QPainterPath path;
                path.addRoundedRect(-item.w / 2, -item.h / 2, item.w, item.h, item.radius, item.radius);
                auto* p = new QGraphicsPathItem(path);
                p->setBrush(item.color);
                p->setPen(Qt::NoPen);
                g = p;
                break;
            }
            case Item::Picture: {
                QPixmap pixmap(dir + "/" + QString(item.text).replace(".png", "@2x.png"));
                pixmap.setDevicePixelRatio(1);  // scaled by the item, as our pictures are
                auto* p = new QGraphicsPixmapItem(pixmap);
                p->setTransformationMode(Qt::SmoothTransformation);
                p->setOffset(-pixmap.width() / 2.0, -pixmap.height() / 2.0);
                p->setScale(item.w / pixmap.width());  // the pictures are square
                g = p;
                break;
            }
            case Item::Label: {
                QFont font(item.family);
                font.setPixelSize(item.size);  // one pixel per content unit, as our 72-dpi points
                if (item.wrap > 0) {
                    auto* t = new QGraphicsTextItem(item.text);
                    t->document()->setDocumentMargin(0);
                    t->setFont(font);
                    t->setTextWidth(item.wrap);
                    t->setDefaultTextColor(item.color);
                    g = t;
                } else {
                    auto* t = new QGraphicsSimpleTextItem(item.text);
                    t->setFont(font);
                    t->setBrush(item.color);
                    g = t;
                }
                centre = QPointF(item.x, item.y);  // labels are not turned: placed by their corner
                break;
            }
        }
        g->setPos(centre);
        g->setRotation(item.rotation);
        g->setZValue(z++);
        if (item.clipped) g->setParentItem(clip);
        else scene.addItem(g);
    }
    clip->setZValue(5.5);  // above the header items, below the tab bar, as in our tree
}

QImage targetImage() {
    QImage img(int(kWidth * kScale), int(kHeight * kScale), QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(engine::kTextDotsPerMeter);
    img.setDotsPerMeterY(engine::kTextDotsPerMeter);
    return img;
}

struct Stats {
    double median, p90;
};

// Runs `frame` kFrames times after two warm-up frames (cold glyph and picture caches).
Stats measure(const std::function<void()>& frame) {
    frame();
    frame();
    std::vector<double> ms;
    for (int i = 0; i < kFrames; ++i) {
        auto start = std::chrono::steady_clock::now();
        frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10]};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    writePictures(dir.path());
    auto items = dashboard();

    engine::RuntimeOptions options{.contentWidth = kWidth,
                                   .contentHeight = kHeight,
                                   .pixelWidth = int(kWidth * kScale),
                                   .pixelHeight = int(kHeight * kScale),
                                   .folders = {.resource = dir.path().toStdString()}};
    engine::Runtime rt(options);
    auto drums = buildEngine(*rt.stage().scenes(), rt.assets(), items);

    QGraphicsScene scene(0, 0, kWidth, kHeight);
    buildGraphicsScene(scene, dir.path(), items);

    QImage ours = targetImage(), theirs = targetImage();
    const auto hints = QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
    Stats engineStats = measure([&] {
        ours.fill(Qt::black);
        QPainter p(&ours);
        engine::paintStage(rt.stage(), rt.assets(), kScale, p);
    });
    Stats sceneStats = measure([&] {
        theirs.fill(Qt::black);
        QPainter p(&theirs);
        p.setRenderHints(hints);
        scene.render(&p, QRectF(theirs.rect()), QRectF(0, 0, kWidth, kHeight));
    });
    if (argc > 1) {
        ours.save(QString("%1/paint_bench_ours.png").arg(argv[1]));
        theirs.save(QString("%1/paint_bench_qgraphicsscene.png").arg(argv[1]));
    }

    // The runtime's frames, repainting what changed: first with nothing changing, then with
    // every drum turning.
    rt.setPaintListener(
        [&] { engine::repaintDamage(rt.stage(), rt.assets(), kScale, rt.paintDamage(), ours); });
    rt.advance(17);
    auto paintedBefore = rt.paintedFrames();
    Stats idleStats = measure([&] { rt.frame(17); });
    auto idlePainted = rt.paintedFrames() - paintedBefore;
    for (auto& drum : drums)
        rt.transitions().to(drum, {.rotation = drum->rotation() + 360, .time = 2000, .iterations = 0});
    paintedBefore = rt.paintedFrames();
    Stats turningStats = measure([&] { rt.frame(17); });
    auto turningPainted = rt.paintedFrames() - paintedBefore;

    // The menu sliding in over the dashboard, frame by frame, with the drums standing still.
    rt.transitions().cancelAll();
    auto menu = buildEngineMenu(rt.assets());
    menu->setX(menuX(0));
    rt.stage().scenes()->insert(menu);
    rt.transitions().to(menu, {.x = 0.0, .time = kSlideMs, .iterations = 0});
    Stats slideStats = measure([&] { rt.frame(17); });
    auto* sceneMenu = buildSceneMenu(scene, dir.path());
    int64_t slideMs = 0;
    Stats sceneSlideStats = measure([&] {
        slideMs += 17;
        sceneMenu->setX(menuX(slideMs));
        theirs.fill(Qt::black);
        QPainter p(&theirs);
        p.setRenderHints(hints);
        scene.render(&p, QRectF(theirs.rect()), QRectF(0, 0, kWidth, kHeight));
    });

    size_t objects = items.size() + 1;
    std::printf("dashboard: %zu objects, %dx%d pixels, %d frames each\n", objects, ours.width(),
                ours.height(), kFrames);
    std::printf("%-34s median %7.3f ms   p90 %7.3f ms\n", "ours, full paint", engineStats.median,
                engineStats.p90);
    std::printf("%-34s median %7.3f ms   p90 %7.3f ms\n", "QGraphicsScene, full paint", sceneStats.median,
                sceneStats.p90);
    std::printf("ratio ours / QGraphicsScene: %.2f (goal: at most 0.80, and ours under 4 ms)\n",
                engineStats.median / sceneStats.median);
    std::printf("%-34s median %7.3f us   painted %llu of %d\n", "runtime frame, nothing changed",
                idleStats.median * 1000, static_cast<unsigned long long>(idlePainted), kFrames + 2);
    std::printf("%-34s median %7.3f ms   painted %llu of %d\n", "runtime frame, drums turning",
                turningStats.median, static_cast<unsigned long long>(turningPainted), kFrames + 2);
    std::printf("%-34s median %7.3f ms   p90 %7.3f ms\n", "menu slide, masked avatar: ours",
                slideStats.median, slideStats.p90);
    std::printf("%-34s median %7.3f ms   p90 %7.3f ms   ratio %.2f\n", "menu slide: QGraphicsScene",
                sceneSlideStats.median, sceneSlideStats.p90, slideStats.median / sceneSlideStats.median);
    return idlePainted == 0 ? 0 : 1;
}
