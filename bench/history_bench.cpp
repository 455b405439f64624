// Scrolling the account history of 500 rows at 2x: frames while flicking through it (the
// engine's table view with the app's own row renderer, rows built on demand), and the memory the
// list takes; then the same rows in a QGraphicsScene, scrolled by the same offsets frame by
// frame with only the visible rows built. Printed figures, for comparison in one run.
#include <QApplication>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "bench_runtime.h"
#include "class/myapp.h"
#include "codecolor.h"
#include "engine/qt/qt_renderer.h"
#include "engine/qt/text_layout.h"
#include "engine/runtime.h"
#include "engine/widgets/table_view.h"
#include "lib_console.h"
#include "lib_runtime.h"
#include "view/history_menu.h"

namespace {

constexpr double kWidth = 320, kHeight = 568, kScale = 2, kRowHeight = 110;
// The first 48 flicks go down the list and the remaining 12 come part of the way back, so rows are
// also met again from the other side.
constexpr int kRows = 500, kFlicks = 60, kFlicksUp = 48;

// Resident memory of this process in KiB.
long residentKiB() {
    // The line wanted looks like "VmRSS: 5120 kB", from which 5120 is returned. Where the file
    // cannot be opened or has no such line the result is 0, and the memory figures then say
    // nothing.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

// A movement of every kind in turn: top-ups, machine uses, refunds, a zero amount.
nlohmann::json account(int i) {
    // The test for 7 comes first: row 6 is of type 3 although it also divides by 3, row 9 is of
    // type 1 and row 10 of type 2.
    const int type = i % 7 == 6 ? 3 : i % 3 == 0 ? 1 : 2;
    char date[32];
    // The remainders keep every part in range, and days stop at 28 so that they exist in any
    // month. Row 125 gets month 10, day 14 and the time 05:05.
    std::snprintf(date, sizeof date, "2026-%02d-%02d %02d:%02d:00", 12 - i / 60 % 12, 1 + i % 28, i % 24,
                  i % 60);
    return {{"mb_account_type", type},
            {"mb_account_issuedate", date},
            {"mb_account_detail", type == 2 ? "No.ARI00" + std::to_string(1 + i % 5) : "PromptPay"},
            {"mb_account_totalamount", i % 50 == 0 ? "0" : std::to_string(20 + i % 5 * 10)},
            {"mb_account_balancecredit", std::to_string(500 + i)},
            {"mb_account_balancebonus", "40"}};
}

struct Stats {
    double median, p90, max;
};

// Sorts its own copy, so the caller's times stay in frame order. The list must not be empty, as
// the last element is read.
Stats stats(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back()};
}

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The engine: flicks up through the list, then back, each a quick drag and its glide. Returns
// the frame times and the content offset of every frame.
std::vector<double> flickEngine(engine::Runtime& rt, engine::TableView& list, std::vector<double>& offsets) {
    std::vector<double> ms;
    // Each frame adds one time and one offset, so the two lists stay the same length. The offset
    // is read after the time has been taken and does not add to it.
    auto step = [&] {
        auto start = std::chrono::steady_clock::now();
        rt.frame(17);
        ms.push_back(since(start));
        offsets.push_back(list.getContentPosition());
    };
    // A flick takes 96 frames: one for the touch, five for the drag and ninety for the glide,
    // about 1.5 s. Sixty flicks make 5760 frames.
    for (int flick = 0; flick < kFlicks; ++flick) {
        const double dir = flick < kFlicksUp ? -1 : 1;  // up through the list, then some way back
        // The drag covers 250 units, from 450 up to 200 or from 150 down to 400, so the finger
        // stays on the 568-unit screen either way.
        const double y0 = dir < 0 ? 450 : 150;
        rt.queueTouch(engine::TouchPhase::Began, {160, y0});
        step();
        for (int i = 1; i <= 5; ++i) {
            rt.queueTouch(engine::TouchPhase::Moved, {160, y0 + dir * 50 * i});
            step();
        }
        // The release is only queued here; the first frame of the glide takes it in.
        rt.queueTouch(engine::TouchPhase::Ended, {160, y0 + dir * 250});
        for (int i = 0; i < 90; ++i) step();  // the glide
    }
    return ms;
}

// The same rows as QGraphicsScene items: the edge, the date block, five texts.
void addSceneRow(QGraphicsScene& scene, std::vector<QGraphicsItem*>& items, const QPixmap& block, int i,
                 double y) {
    // Makes the same record that the engine's list was given for this row, so both sides show the
    // same details and amounts.
    const nlohmann::json a = account(i);
    const int type = a["mb_account_type"];
    // Every item goes to the scene and into the row's list, through which scrollScene later
    // deletes the row.
    auto add = [&](QGraphicsItem* item) {
        items.push_back(item);
        scene.addItem(item);
    };
    auto* ground = new QGraphicsRectItem(0, y, kWidth, kRowHeight);
    ground->setBrush(Qt::white);
    ground->setPen(QPen(QColor(230, 230, 230)));
    add(ground);
    auto* edge = new QGraphicsRectItem(0, y, 5, kRowHeight);
    edge->setBrush(type == 2 ? QColor(0xAF, 0x22, 0x2D) : QColor(0x1D, 0xC2, 0x46));
    edge->setPen(Qt::NoPen);
    add(edge);
    auto* picture = new QGraphicsPixmapItem(block);
    picture->setScale(70.0 / block.width());
    picture->setPos(14, y + 10);
    add(picture);
    auto text = [&](const QString& s, const QFont& font, double x, double ty, QColor colour) {
        auto* t = new QGraphicsSimpleTextItem(s);
        t->setFont(font);
        t->setBrush(colour);
        t->setPos(x, y + ty);
        add(t);
    };
    QFont big("Roboto", 30), small("Sukhumvit Set", 12), line("Sukhumvit Set", 14);
    // Pixel sizes replace the point sizes given above, so the text does not depend on the
    // resolution of the image.
    big.setPixelSize(30), small.setPixelSize(12), line.setPixelSize(14);
    text(QString::number(1 + i % 28), big, 30, 14, QColor(0, 0, 0, 204));
    text("Dec 2026", small, 24, 52, QColor(0, 0, 0, 204));
    text(QString::fromStdString(a["mb_account_detail"].get<std::string>()), line, 94, 18,
         QColor(0, 0, 0, 204));
    text(
        "Credit balance " + QString::fromStdString(a["mb_account_balancecredit"].get<std::string>()) + " THB",
        line, 94, 48, QColor(0, 0, 0, 128));
    text("Bonus balance 40 THB", line, 94, 72, QColor(0, 0, 0, 128));
    // Rows of type 3, such as row 6, have no amount and so one text fewer.
    if (type != 3)
        text(QString(type == 1 ? "฿+" : "฿-") +
                 QString::fromStdString(a["mb_account_totalamount"].get<std::string>()),
             big, 240, 38, type == 1 ? QColor(0x1D, 0xC2, 0x46) : QColor(0xAF, 0x22, 0x2D));
}

// The scene scrolled by the engine's offsets, rows entering the view built and leaving ones freed.
std::vector<double> scrollScene(const std::vector<double>& offsets, QImage& frame, long& peakKiB,
                                long baseKiB) {
    // The scene is as high as the whole list, 55000 units, though it holds items just for the rows
    // in view.
    QGraphicsScene scene(0, 0, kWidth, kRowHeight * kRows);
    QPixmap block(QString(FROTHLY_RESOURCES) + "/assets/dateBlock2@2x.png");
    // The rows that exist at the moment, by row number, each with the items that make it up.
    std::map<int, std::vector<QGraphicsItem*>> built;
    std::vector<double> ms;
    for (double offset : offsets) {
        auto start = std::chrono::steady_clock::now();
        // The engine's offset goes negative as the list scrolls down, so the top of the view is
        // its opposite.
        const double top = -offset;
        // At an offset of -1000 the view spans 1000 to 1568, which gives rows 9 to 14. The limits
        // hold the range inside the list when a glide carries the view past either end.
        const int first = std::max(0, int(top / kRowHeight)),
                  last = std::min(kRows - 1, int((top + kHeight) / kRowHeight));
        for (auto it = built.begin(); it != built.end();) {
            if (it->first >= first && it->first <= last) {
                ++it;
                continue;
            }
            // Deleting an item also takes it out of its scene. The entry is erased right after, so
            // no freed pointer stays in the map.
            for (auto* item : it->second) delete item;
            it = built.erase(it);
        }
        // Looking up a missing row creates its empty list, which addSceneRow then fills. Rows
        // still in view are kept as they are, so a frame pays just for those that have entered.
        for (int i = first; i <= last; ++i)
            if (!built.count(i)) addSceneRow(scene, built[i], block, i, i * kRowHeight);
        frame.fill(Qt::white);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        scene.render(&p, QRectF(0, 0, frame.width(), frame.height()), QRectF(0, top, kWidth, kHeight));
        // The time is taken before the memory is read, which opens a file and would otherwise
        // count as part of the frame.
        ms.push_back(since(start));
        peakKiB = std::max(peakKiB, residentKiB() - baseKiB);
    }
    return ms;
}

void print(const char* what, const Stats& s, size_t frames, long kib) {
    std::printf("%-34s median %.3f ms, p90 %.3f ms, max %.3f ms over %zu frames; memory +%ld KiB\n", what,
                s.median, s.p90, s.max, frames, kib);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The runtime is also installed for the app, whose row renderer is used below, and it has to
    // outlive the list.
    auto runtime = benchRuntime(kWidth, kHeight, kScale);
    engine::Runtime& rt = *runtime;
    auto& state = app::myapp;
    state.lang = "en";
    state.themeColor = app::codecolor("#F4BA1C");
    state.grey2 = app::codecolor("#F2F2F2");
    state.mainFontBold = "SukhumvitSet-SemiBold";
    state.mainFontBold2 = "ThaiSansNeue-Light";
    state.numFont = "Roboto-Regular";
    state.numFont2 = "Roboto-Bold";

    QImage frame(int(kWidth * kScale), int(kHeight * kScale), QImage::Format_ARGB32_Premultiplied);
    frame.setDotsPerMeterX(engine::kTextDotsPerMeter);
    frame.setDotsPerMeterY(engine::kTextDotsPerMeter);
    rt.setPaintListener([&] {
        frame.fill(Qt::white);
        QPainter p(&frame);
        engine::paintStage(rt.stage(), rt.assets(), kScale, p);
    });

    // Taken before the list exists, so the difference covers the rows and whatever the scrolling
    // loads. The fonts were loaded with the runtime and are not part of it.
    const long before = residentKiB();
    engine::TableViewOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.rowHeight = kRowHeight;
    o.hideBackground = true;
    o.onRowRender = app::renderHistoryRow;
    auto list = engine::TableView::create(rt, std::move(o));
    list->setAnchor(0, 0);
    rt.stage().scenes()->insert(list);
    for (int i = 0; i < kRows; ++i) list->insertRow({.params = account(i)});
    rt.advance(100);
    std::vector<double> offsets;
    const auto engineMs = flickEngine(rt, *list, offsets);
    const long engineKiB = residentKiB() - before;
    if (argc > 1) frame.save(QString("%1/history_bench_engine.png").arg(argv[1]));
    // Offsets are negative, so the smallest one marks the farthest point reached.
    const double deepest = *std::min_element(offsets.begin(), offsets.end());

    long sceneKiB = 0;
    // A fresh base after the engine's run, so that the scene is charged just for what it adds to
    // memory the process already holds.
    const long sceneBase = residentKiB();
    const auto sceneMs = scrollScene(offsets, frame, sceneKiB, sceneBase);
    if (argc > 1) frame.save(QString("%1/history_bench_scene.png").arg(argv[1]));

    std::printf(
        "account history, %d rows of %.0f units, %dx%d pixels, %d flicks (deepest %.0f units, row %d)\n",
        kRows, kRowHeight, frame.width(), frame.height(), kFlicks, -deepest, int(-deepest / kRowHeight));
    // The engine runs first: its figure also holds the pictures and glyphs loaded for the first time.
    print("engine table view, run and painted", stats(engineMs), engineMs.size(), engineKiB);
    print("QGraphicsScene, visible rows only", stats(sceneMs), sceneMs.size(), sceneKiB);
    // The list leaves the stage and one more frame runs while the app's runtime and console are
    // still set; they are cleared afterwards.
    list->removeSelf();
    rt.frame(17);
    app::setConsole(nullptr);
    app::setRuntime(nullptr);
    // Succeeds if the list scrolled at all. A list that ignored the touches would leave every
    // offset at zero and fail, while the timings have no say.
    return deepest < 0 ? 0 : 1;
}
