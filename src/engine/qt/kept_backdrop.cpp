// What a kept backdrop was painted from, what of it a repainted box holds, and the box a turning
// leaf keeps to.
#include "engine/qt/kept_backdrop.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

#include "engine/display_object.h"

namespace engine {

PaintedUnder PaintedUnder::of(const DisplayObject& object, const QTransform& t, double alpha,
                              const QRectF& clip, const QRectF& ink) {
    return {.object = object.weak_from_this(),
            .version = object.contentVersion(),
            .transform = t,
            .alpha = alpha,
            .clip = clip,
            .group = object.isGroup(),
            .measured = object.paintedBox(),
            .ink = ink};
}

bool PaintedUnder::same(const PaintedUnder& o) const {
    // Owners compare equal only for the very same object, even after one of them was freed.
    const bool sameObject = !object.owner_before(o.object) && !o.object.owner_before(object);
    return sameObject && !object.expired() && version == o.version && transform == o.transform &&
           alpha == o.alpha && clip == o.clip;
}

QRect turningArea(const QRectF& ink, const QTransform& t) {
    const QPointF centre = t.map(ink.center());
    double reach = 0;
    for (const QPointF& corner : {ink.topLeft(), ink.topRight(), ink.bottomLeft(), ink.bottomRight()})
        reach = std::max(reach, QLineF(centre, t.map(corner)).length());
    return QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

bool sameCentre(const QRectF& ink, const QTransform& before, const QTransform& now) {
    const QPointF was = before.map(ink.center()), is = now.map(ink.center());
    return std::abs(was.x() - is.x()) < 1e-6 && std::abs(was.y() - is.y()) < 1e-6;
}

std::vector<PaintedUnder> KeptBackdrop::paintedIn(const QRect& box) const {
    std::vector<PaintedUnder> painted;
    for (const auto& entry : under) {
        const QRectF visible = QRectF(box) & entry.clip;
        if (visible.isEmpty()) continue;
        if (!entry.group && (!reachesInto(entry.measured, scale, visible) || !visible.intersects(entry.ink)))
            continue;
        painted.push_back(entry);
    }
    return painted;
}

}  // namespace engine
