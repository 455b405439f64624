// Private to the engine's Qt side: what the renderer keeps between frames of a leaf's pixels
// (and of what lies under it while it turns), of a masked object's layer, and, on the stage's
// root, of which leaves keep what lies under them.
#pragma once
#include <QImage>
#include <QRect>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/paint_cache.h"
#include "engine/qt/kept_backdrop.h"

namespace engine {

struct KeptPixels final : PaintCache {
    struct Key {
        uint64_t version = 0;
        QTransform transform;
        double alpha = 0, scale = 0;
        QRect area;  // device pixels
        bool operator==(const Key&) const = default;
    } key;
    // Null until it shows a second time the same; only the box of what shows of it (pixels with
    // any alpha), which lies at `at` on the device.
    QImage pixels;
    QPoint at;
    // While it turns in place, what lies under it.
    std::unique_ptr<KeptBackdrop> backdrop;
    bool backdropWorthKeeping = true;
    size_t bytes() const override {
        return size_t(pixels.sizeInBytes()) + (backdrop ? size_t(backdrop->pixels.sizeInBytes()) : 0);
    }
    void releasePixels() override {
        pixels = QImage();
        backdrop.reset();
    }
};

struct MaskLayer final : PaintCache {
    struct Key {
        uint64_t version = 0;
        QTransform transform;
        QRect area;  // device pixels
        double scale = 0;
        bool operator==(const Key&) const = default;
    } key;
    QImage pixels;
    size_t bytes() const override { return size_t(pixels.sizeInBytes()); }
    void releasePixels() override { pixels = QImage(); }
};

// The leaves of a stage that keep what lies under them, noted on the stage's root, for a repaint
// to find the one whose backdrop holds its box.
class BackdropHolders final : public PaintCache {
public:
    size_t bytes() const override { return 0; }
    void releasePixels() override {}
    static void add(const DisplayObject& root, const DisplayObject& leaf);
    // The leaf on `root`'s stage whose backdrop, kept at `scale`, holds all of `box` (device
    // pixels) and which paints there, with its kept pixels; leaves that went, or keep no
    // backdrop any more, are forgotten.
    static std::pair<std::shared_ptr<const DisplayObject>, KeptPixels*> holding(const DisplayObject& root,
                                                                                const QRect& box,
                                                                                double scale);

private:
    std::vector<std::weak_ptr<const DisplayObject>> m_leaves;
};

}  // namespace engine
