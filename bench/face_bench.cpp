// Frame cost of the dashboard's machine faces: three faces as the swipe panel places them, each
// with its drum turning, its countdown ticking and its highlight moving, run and painted at 2x
// frame by frame, repainting the whole screen and then only what changed; then the same run
// with the same scene drawn by QGraphicsScene instead of the engine's painter. `face_bench DIR [lang]` also
// writes the last frame of each to DIR as PNGs.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_runtime.h"
#include "engine/group.h"
#include "engine/qt/qt_renderer.h"
#include "engine/qt/text_layout.h"
#include "engine/runtime.h"
#include "graphics_scene_mirror.h"
#include "lib_console.h"
#include "lib_runtime.h"
#include "lib_util_time.h"
#include "machine_faces.h"

namespace {

constexpr double kWidth = 320, kHeight = 568, kScale = 2;
constexpr int kFrames = 600;

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    auto runtime = benchRuntime(kWidth, kHeight, kScale);
    engine::Runtime& rt = *runtime;
    app::setWallClock([&rt] { return 1'700'000'000 + rt.clock().nowMs() / 1000.0; });
    auto faces = runningMachineFaces(rt, kWidth, argc > 2 ? argv[2] : "en");

    QImage frame(int(kWidth * kScale), int(kHeight * kScale), QImage::Format_ARGB32_Premultiplied);
    frame.setDotsPerMeterX(engine::kTextDotsPerMeter);
    frame.setDotsPerMeterY(engine::kTextDotsPerMeter);
    rt.setPaintListener([&] {
        frame.fill(Qt::black);
        QPainter p(&frame);
        engine::paintStage(rt.stage(), rt.assets(), kScale, p);
    });
    rt.advance(600);                                   // the drums have begun turning
    GraphicsSceneMirror mirror(*rt.stage().scenes());  // with the pictures those frames decoded
    auto run = [&] {
        std::vector<double> ms;
        for (int i = 0; i < kFrames; ++i) {
            auto start = std::chrono::steady_clock::now();
            rt.frame(17);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        return ms;
    };
    const auto paintedBefore = rt.paintedFrames();
    auto ms = run();
    const auto painted = rt.paintedFrames() - paintedBefore;
    if (argc > 1) frame.save(QString("%1/face_bench.png").arg(argv[1]));
    // The same frames repainting only what changed.
    rt.setPaintListener(
        [&] { engine::repaintDamage(rt.stage(), rt.assets(), kScale, rt.paintDamage(), frame); });
    auto damageMs = run();

    // The same frames, the scene drawn by QGraphicsScene: the engine still runs the faces, the
    // mirror takes over what changed, and the whole screen is rendered at 2x as above.
    rt.setPaintListener([&] {
        mirror.sync();
        frame.fill(Qt::black);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        mirror.scene().render(&p, QRectF(0, 0, frame.width(), frame.height()), QRectF(0, 0, kWidth, kHeight));
    });
    std::vector<double> sceneMs;
    for (int i = 0; i < kFrames; ++i) {
        auto start = std::chrono::steady_clock::now();
        rt.frame(17);
        sceneMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(sceneMs.begin(), sceneMs.end());
    if (argc > 1) frame.save(QString("%1/face_bench_graphics_scene.png").arg(argv[1]));

    std::printf("three machine faces, %dx%d pixels, %d frames (drums turning, countdowns ticking)\n",
                frame.width(), frame.height(), kFrames);
    std::printf("engine painter: median %.3f ms, p90 %.3f ms, max %.3f ms (budget 16.7 ms); painted %llu\n",
                ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back(),
                static_cast<unsigned long long>(painted));
    std::printf("engine painter, what changed: median %.3f ms, p90 %.3f ms, max %.3f ms\n",
                damageMs[damageMs.size() / 2], damageMs[damageMs.size() * 9 / 10], damageMs.back());
    std::printf(
        "QGraphicsScene (%zu items, round clips for masks): median %.3f ms, p90 %.3f ms, max %.3f ms\n",
        mirror.items(), sceneMs[sceneMs.size() / 2], sceneMs[sceneMs.size() * 9 / 10], sceneMs.back());
    faces.clear();
    app::setWallClock(nullptr);
    app::setConsole(nullptr);
    app::setRuntime(nullptr);
    return painted > 0 ? 0 : 1;
}
