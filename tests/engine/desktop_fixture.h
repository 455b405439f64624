// A live runtime (375 x 667 content units, 750 x 1334 device pixels, the built resources) shown in
// a desktop window on the offscreen platform, with helpers to find the window's widgets and run frames by
// hand.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/desktop/desktop_window.h"
#include "engine/runtime.h"
#include "engine/shapes.h"

namespace engine {

class DesktopTest : public ::testing::Test {
protected:
    DesktopTest() {
        rt.console().setEcho(false);
        window.show();
        QApplication::setActiveWindow(&view());
        QApplication::processEvents();
    }

    static RuntimeOptions liveOptions() {
        RuntimeOptions o;
        o.headless = false;
        o.contentWidth = 375;
        o.contentHeight = 667;
        o.pixelWidth = 750;
        o.pixelHeight = 1334;
        // The built pictures and fonts, for the tests that show them.
        if (const char* resources = std::getenv("FROTHLY_RESOURCES")) o.folders.resource = resources;
        return o;
    }

    // The window's top-level widget (one window lives at a time).
    QWidget& view() {
        if (!m_view)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "frothlyWindow") m_view = w;
        if (!m_view) throw std::logic_error("the desktop window is not among the top-level widgets");
        return *m_view;
    }
    // Window pixels per content unit.
    double unit() const { return rt.pixelsPerUnit() * window.windowScale(); }
    QPoint toWidget(double x, double y) const { return QPoint(qRound(x * unit()), qRound(y * unit())); }

    // Children of the window of type T that are on screen.
    template <typename T>
    std::vector<T*> shown() {
        std::vector<T*> out;
        for (T* w : view().findChildren<T*>())
            if (w->isVisible()) out.push_back(w);
        return out;
    }

    // One frame: queued touches go out and, if anything changed, the window repaints.
    void frame(int64_t ms = 16) {
        rt.frame(ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A rectangle with its top-left corner at (x, y) in the scenes layer.
    std::shared_ptr<RectShape> addRect(double x, double y, double w, double h) {
        auto r = RectShape::create(x, y, w, h);
        r->setAnchor(0, 0);
        rt.stage().scenes()->insert(r);
        return r;
    }

    Runtime rt{liveOptions()};
    DesktopWindow window{rt};

private:
    QWidget* m_view = nullptr;
};

}  // namespace engine
