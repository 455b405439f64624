// A headless runtime for widget tests: a finger driven frame by frame through the runtime's
// touch queue, and the stage painted at 1 pixel per unit for looking at colours.
#pragma once
#include <QColor>
#include <QImage>

#include "engine/qt/qt_renderer.h"
#include "runtime_fixture.h"

namespace engine {

class WidgetTest : public RuntimeTest {
protected:
    using RuntimeTest::RuntimeTest;

    // One touch phase at (x, y), dispatched by the next frame.
    void touch(TouchPhase phase, double x, double y) {
        rt.queueTouch(phase, {x, y});
        rt.advance(kFrameMs);
    }
    void tap(double x, double y) {
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
    }
    // Finger down at `from`, then `steps` moves one frame apart in even slices to `to`, then
    // lifted there unless `lift` is false.
    void drag(Point from, Point to, int steps = 10, bool lift = true) {
        touch(TouchPhase::Began, from.x, from.y);
        for (int i = 1; i <= steps; ++i) {
            double f = static_cast<double>(i) / steps;
            touch(TouchPhase::Moved, from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
        }
        if (lift) touch(TouchPhase::Ended, to.x, to.y);
    }

    QColor pixel(double x, double y) {
        QImage image = renderStage(rt.stage(), rt.assets(), 1);
        return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
    }
    static bool near(const QColor& c, const Color& want, int tolerance = 6) {
        auto close = [&](int got, float w) {
            return std::abs(got - static_cast<int>(w * 255 + 0.5f)) <= tolerance;
        };
        return close(c.red(), want.r) && close(c.green(), want.g) && close(c.blue(), want.b);
    }

    static constexpr int64_t kFrameMs = 16;
};

}  // namespace engine
