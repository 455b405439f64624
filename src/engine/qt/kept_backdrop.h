// Private to the engine's Qt side: the pixels under a leaf that changes in place frame after
// frame (a turning drum), kept so that repainting around it copies them instead of painting
// again everything that lies under it, with what they were painted from to tell when they hold.
#pragma once
#include <QImage>
#include <QRectF>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/forward.h"
#include "engine/geometry.h"

namespace engine {

// Whether a box in content units, at `scale` device pixels per unit, reaches into `visible`
// (device pixels): the tree walk asks it of every leaf in each damaged box.
inline bool reachesInto(const Rect& box, double scale, const QRectF& visible) {
    return !visible.isEmpty() && box.width > 0 && box.height > 0 && box.x * scale < visible.right() &&
           (box.x + box.width) * scale > visible.left() && box.y * scale < visible.bottom() &&
           (box.y + box.height) * scale > visible.top();
}

// One thing the tree walk paints as a whole (a leaf, or a masked object with what it holds), as
// it was painted: its identity, what it paints, where and how, and the boxes the walk culls by.
struct PaintedUnder {
    std::weak_ptr<const DisplayObject> object;
    uint64_t version = 0;
    QTransform transform;
    double alpha = 0;
    QRectF clip;  // the device box its clipping containers let show
    bool group = false;
    Rect measured;  // its painted box as the stage measured it, in content units (leaves)
    QRectF ink;     // where it may paint on the device (leaves)

    static PaintedUnder of(const DisplayObject& object, const QTransform& t, double alpha, const QRectF& clip,
                           const QRectF& ink);
    // The same thing, painted the same way.
    bool same(const PaintedUnder& other) const;
};

// The device box that a leaf whose box in its own units is `ink` keeps to while it turns under
// `t` about that box's centre, with a pixel to spare.
QRect turningArea(const QRectF& ink, const QTransform& t);
// Whether the centre of `ink` lies where it did on the device under both transforms.
bool sameCentre(const QRectF& ink, const QTransform& before, const QTransform& now);

struct KeptBackdrop {
    QRect area;  // device pixels
    double scale = 0;
    QImage pixels;  // of `area`: the frame as painted up to the leaf, black where nothing was
    std::vector<PaintedUnder> under;  // what was painted there, in painting order
    int served = 0;                   // repaints that copied it

    // What of `under` a walk of `box` (device pixels) paints, in painting order: what reaches
    // into the box as far as its clipping containers let it.
    std::vector<PaintedUnder> paintedIn(const QRect& box) const;
};

}  // namespace engine
