// The base of every drawn thing: position, anchor, scale, rotation, opacity, visibility,
// touch listeners, and its place in the display tree.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/geometry.h"
#include "engine/paint_cache.h"

namespace engine {

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // Position of the anchor point in the parent's coordinates.
    double x() const { return m_x; }
    double y() const { return m_y; }
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    double rotation() const { return m_rotation; }
    void setRotation(double degrees);
    double xScale() const { return m_xScale; }
    double yScale() const { return m_yScale; }
    void setXScale(double v);
    void setYScale(double v);
    void setScale(double sx, double sy);
    double alpha() const { return m_alpha; }
    void setAlpha(double v);
    bool isVisible() const { return m_visible; }
    void setVisible(bool v);
    // Invisible objects still take touches when hit-testable.
    bool isHitTestable() const { return m_hitTestable; }
    void setHitTestable(bool v) { m_hitTestable = v; }
    // Takes touches while the activity indicator is on (with everything inside it); nothing
    // else does then.
    bool reachableDuringActivity() const { return m_reachableDuringActivity; }
    void setReachableDuringActivity(bool v) { m_reachableDuringActivity = v; }
    // Anchor as a fraction of the object's own size: 0 left/top, 0.5 centre, 1 right/bottom.
    double anchorX() const { return m_anchorX; }
    double anchorY() const { return m_anchorY; }
    void setAnchor(double ax, double ay);
    void setAnchorX(double ax) { setAnchor(ax, m_anchorY); }
    void setAnchorY(double ay) { setAnchor(m_anchorX, ay); }

    // Untransformed size in content units. Shapes, images and texts have their own; a group's
    // is the extent of its children.
    virtual double width() const { return m_width; }
    virtual double height() const { return m_height; }
    virtual void setWidth(double w);
    virtual void setHeight(double h);
    void setSize(double w, double h) {
        setWidth(w);
        setHeight(h);
    }

    // A name for the driver and tests ("tap the thing called X").
    const std::string& testName() const { return m_testName; }
    void setTestName(std::string name) { m_testName = std::move(name); }
    // Whether it paints every point of its bounds fully (at an alpha of 1 on its chain): what it
    // lies over is out of a member's sight.
    virtual bool opaque() const { return false; }
    // The backdrop of a modal view: what it lies over counts as out of sight (and reach) even
    // where a dimmed picture of it shows through.
    bool isModalBackdrop() const { return m_modalBackdrop; }
    void setModalBackdrop(bool v) { m_modalBackdrop = v; }

    // Touch and tap listeners: return true when handled, which stops the event travelling down.
    using TouchListener = std::function<bool(const TouchEvent&)>;
    using TapListener = std::function<bool(const TapEvent&)>;
    void setTouchListener(TouchListener l) { m_touch = std::move(l); }
    void setTapListener(TapListener l) { m_tap = std::move(l); }
    const TouchListener& touchListener() const { return m_touch; }
    const TapListener& tapListener() const { return m_tap; }

    // A mask picture (a file in the resource folder): white shows, black hides.
    void setMask(std::string file, double maskScale = 1.0);
    const std::string& maskFile() const { return m_maskFile; }
    double maskScale() const { return m_maskScale; }

    // Tree.
    std::shared_ptr<Group> parent() const { return m_parent.lock(); }
    // Detaches from the parent at once (no drawing, no touches, transitions cancelled); the
    // object is freed when the last owner lets go, never under a running dispatch.
    void removeSelf();
    bool removed() const { return m_removed; }
    Stage* stage() const { return m_stage; }

    // Transforms between this object's own coordinates (a leaf's box spans 0..width, 0..height;
    // a group's are its children's coordinates) and content coordinates.
    Affine localTransform() const;
    Affine contentTransform() const;
    Point contentToLocal(Point p) const;
    Point localToContent(Point p) const;
    // The box of this object in its own coordinates, before its transform.
    virtual Rect ownBounds() const;
    // Where own coordinates start relative to the anchor point: leaves put their top-left corner
    // there, groups use their own coordinates as they are.
    virtual Point anchorOffset() const;
    // The box in content coordinates (axis-aligned around the transformed box).
    Rect contentBounds() const;
    // True when this object and every ancestor are visible with alpha above 0.
    bool effectivelyVisible() const;

    virtual void paint(PaintContext& ctx) const {}
    // How far its paint may reach past its box, in its own units: the stroke of a line, marks
    // above Thai letters. What changed is repainted with this margin around it.
    virtual double inkMargin() const { return 8; }
    // The box around what it may paint, in the coordinates that `t` maps its own to: its box and
    // ink margin, or less where it knows that part of it stays clear.
    virtual Rect paintedBounds(const Affine& t) const;
    // Whether painting it costs more than copying its pixels (curved edges, glyphs, a scaled or
    // turned picture): the renderer then keeps them while it stays the same and in place.
    virtual bool keepsPaintedPixels() const { return false; }
    // The text this object shows, for the driver; empty for most objects.
    virtual std::string shownText() const { return {}; }
    bool isGroup() const { return m_isGroup; }  // asked of every leaf a repaint walks past

    // Counts the changes to what this object paints in its own coordinates: its content and
    // everything inside it, but not its own place, opacity or visibility.
    uint64_t contentVersion() const { return m_contentVersion; }
    // Where a leaf paints in content units, cut to its clipping containers, as the stage measured
    // it when it last took the damage (current while a frame paints); empty for groups.
    const Rect& paintedBox() const { return m_paintedBox; }
    PaintCache* paintCache() const { return m_paintCache.get(); }
    void setPaintCache(std::unique_ptr<PaintCache> cache) const { m_paintCache = std::move(cache); }

    // Called by the engine when the object becomes part of a stage or leaves it.
    virtual void attachStage(Stage* stage);

protected:
    DisplayObject() = default;
    void changed();  // something that affects drawing changed

private:
    friend class Group;
    friend class Stage;
    void moved();  // its place, opacity or visibility changed: its parent's content did
    void bumpAncestors();
    void rearranged();  // a child came or went: the content changed, no own box did
    std::weak_ptr<Group> m_parent;
    Stage* m_stage = nullptr;
    double m_x = 0, m_y = 0, m_rotation = 0, m_xScale = 1, m_yScale = 1, m_alpha = 1;
    double m_anchorX = 0.5, m_anchorY = 0.5;
    double m_width = 0, m_height = 0;
    bool m_visible = true;
    bool m_hitTestable = false;
    bool m_reachableDuringActivity = false;
    bool m_modalBackdrop = false;
    bool m_removed = false;
    bool m_isGroup = false;  // set by groups
    std::string m_testName;
    std::string m_maskFile;
    double m_maskScale = 1.0;
    TouchListener m_touch;
    TapListener m_tap;
    uint64_t m_contentVersion = 0;
    mutable std::unique_ptr<PaintCache> m_paintCache;
    // The stage's record of where this object painted: its box in content coordinates when it
    // was last measured (empty for groups, which paint nothing of their own).
    Rect m_paintedBox;
    uint64_t m_measuredIn = 0;  // the stage's damage pass that measured it last
    bool m_changeQueued = false;
};

}  // namespace engine
