// Display object properties, transforms and detachment.
#include "engine/display_object.h"

#include "engine/group.h"
#include "engine/stage.h"

namespace engine {

DisplayObject::~DisplayObject() = default;

// A new size or mask alters what the object paints in its own coordinates, so its own version
// rises along with those of its ancestors, whose content includes it.
void DisplayObject::changed() {
    m_contentVersion += 1;
    bumpAncestors();
    if (m_stage) m_stage->objectChanged(*this);
}

// The object's own version stays put, because a new place, opacity or visibility leaves its
// picture in its own coordinates as it was; only the ancestors' content differs.
void DisplayObject::moved() {
    bumpAncestors();
    if (m_stage) m_stage->objectChanged(*this);
}

void DisplayObject::rearranged() {
    m_contentVersion += 1;
    bumpAncestors();
    if (m_stage) m_stage->markDirty();
}

void DisplayObject::bumpAncestors() {
    for (auto p = parent(); p; p = p->parent()) p->m_contentVersion += 1;
}

void DisplayObject::setX(double v) {
    if (v != m_x) {
        m_x = v;
        moved();
    }
}
void DisplayObject::setY(double v) {
    if (v != m_y) {
        m_y = v;
        moved();
    }
}
void DisplayObject::setPosition(double x, double y) {
    setX(x);
    setY(y);
}
void DisplayObject::setRotation(double d) {
    if (d != m_rotation) {
        m_rotation = d;
        moved();
    }
}
void DisplayObject::setXScale(double v) {
    if (v != m_xScale) {
        m_xScale = v;
        moved();
    }
}
void DisplayObject::setYScale(double v) {
    if (v != m_yScale) {
        m_yScale = v;
        moved();
    }
}
void DisplayObject::setScale(double sx, double sy) {
    setXScale(sx);
    setYScale(sy);
}
void DisplayObject::setAlpha(double v) {
    // Clamped before the comparison, so setting 1.5 on an object already at 1 counts as no change.
    v = std::clamp(v, 0.0, 1.0);
    if (v != m_alpha) {
        m_alpha = v;
        moved();
    }
}
void DisplayObject::setVisible(bool v) {
    if (v != m_visible) {
        m_visible = v;
        moved();
    }
}
// Only the offset in localTransform() depends on the anchor, so this counts as a move. Equal
// values are not filtered out: each call bumps the ancestors.
void DisplayObject::setAnchor(double ax, double ay) {
    m_anchorX = ax;
    m_anchorY = ay;
    moved();
}
void DisplayObject::setWidth(double w) {
    if (w != m_width) {
        m_width = std::max(0.0, w);
        changed();
    }
}
void DisplayObject::setHeight(double h) {
    if (h != m_height) {
        m_height = std::max(0.0, h);
        changed();
    }
}

void DisplayObject::setMask(std::string file, double maskScale) {
    m_maskFile = std::move(file);
    m_maskScale = maskScale;
    changed();
}

void DisplayObject::removeSelf() {
    if (auto p = m_parent.lock()) {
        p->remove(shared_from_this());
    } else if (m_stage) {
        // An object with a stage but no parent has no group to take it out, so it leaves the stage
        // itself.
        attachStage(nullptr);
    }
    m_removed = true;
}

Point DisplayObject::anchorOffset() const { return {-m_anchorX * width(), -m_anchorY * height()}; }

Rect DisplayObject::ownBounds() const { return {0, 0, width(), height()}; }

// The anchor offset applies first, in unscaled units, so scaling and turning happen about the
// anchor. With x 200, width 100, anchorX 0.5 and xScale 2, the own edges 0 and 100 become -50 and
// 50, then land at 100 and 300.
Affine DisplayObject::localTransform() const {
    Point o = anchorOffset();
    Affine offset{1, 0, 0, 1, o.x, o.y};
    return Affine::of(m_x, m_y, m_rotation, m_xScale, m_yScale) * offset;
}

Affine DisplayObject::contentTransform() const {
    Affine t = localTransform();
    // Each parent multiplies from the left, so the innermost transform applies first.
    for (auto p = parent(); p; p = p->parent()) t = p->localTransform() * t;
    return t;
}

Point DisplayObject::contentToLocal(Point p) const { return contentTransform().inverted().map(p); }
Point DisplayObject::localToContent(Point p) const { return contentTransform().map(p); }

Rect DisplayObject::paintedBounds(const Affine& t) const {
    const Rect own = ownBounds();
    const double m = inkMargin();
    // The margin is added before mapping and so scales with the object: 8 units at scale 2 reach
    // 16 units out.
    return t.mapBounds({own.x - m, own.y - m, own.width + 2 * m, own.height + 2 * m});
}

Rect DisplayObject::contentBounds() const { return contentTransform().mapBounds(ownBounds()); }

bool DisplayObject::effectivelyVisible() const {
    if (m_removed || !m_visible || m_alpha <= 0) return false;
    for (auto p = parent(); p; p = p->parent())
        if (!p->isVisible() || p->alpha() <= 0) return false;
    return m_stage != nullptr;
}

void DisplayObject::attachStage(Stage* stage) {
    if (m_stage == stage) return;
    if (m_stage) {
        m_stage->markDirty();
        // Reported only when the object ends up on no stage, and while m_stage still points to the
        // old one.
        if (!stage) m_stage->objectDetached(*this);
    }
    m_stage = stage;
    if (m_stage) m_stage->objectChanged(*this);
}

}  // namespace engine
