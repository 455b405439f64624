// The root of the display tree: the scene layer below, the overlay layer (popups, native pieces)
// above; knows when anything changed so that a frame paints only then.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/forward.h"
#include "engine/group.h"

namespace engine {

class Stage {
public:
    Stage(double contentWidth, double contentHeight);
    ~Stage();

    double contentWidth() const { return m_width; }
    double contentHeight() const { return m_height; }
    // Everything drawn: the scenes layer, then the overlay layer.
    const std::shared_ptr<Group>& root() const { return m_root; }
    const std::shared_ptr<Group>& scenes() const { return m_scenes; }
    const std::shared_ptr<Group>& overlay() const { return m_overlay; }

    bool dirty() const { return m_dirty; }
    void markDirty() { m_dirty = true; }
    void clearDirty() { m_dirty = false; }

    // Something the object paints, or where, changed: its old and new boxes need repainting.
    void objectChanged(DisplayObject& object);
    // What changed since the last call, in content units (boxes that may overlap; the whole
    // content the first time): every changed object's box before and after, with the boxes of
    // everything inside it, and the boxes of objects that left.
    std::vector<Rect> takeDamage();

    // An object left the tree: its transitions stop, and it is kept alive until the frame ends
    // so that nothing a frame still walks is freed under it.
    void setTransitions(Transitions* transitions) { m_transitions = transitions; }
    void objectDetached(DisplayObject& object);
    // The end of a frame: detached objects nobody else holds are freed now.
    void releaseDetached() { m_detached.clear(); }

    // Playing sprites move on every frame; the list holds them weakly.
    void addAnimated(const std::shared_ptr<Sprite>& sprite);
    void advanceAnimated(int64_t nowMs);
    // Whether a playing sprite is in view. Only those need frames; a sprite's frame follows from
    // the time, so one out of view shows the right frame as soon as anything brings it back.
    bool anyAnimatedInView() const;
    // Whether some of the object can show: it is on this stage, visible and not transparent
    // through its whole chain, and inside the stage and the containers that clip it.
    bool inView(const DisplayObject& object) const;

    // What the renderer may keep of objects' pixels between frames.
    PaintCacheBudget& paintCaches() const { return m_paintCaches; }

private:
    double m_width, m_height;
    std::shared_ptr<Group> m_root, m_scenes, m_overlay;
    bool m_dirty = true;
    Transitions* m_transitions = nullptr;
    std::vector<std::shared_ptr<DisplayObject>> m_detached;
    bool m_closing = false;
    // About three screens of a phone at 2x: the dashboard's still things keep 4.3 MB.
    static constexpr size_t kKeptPixelBytes = size_t(8) << 20;
    mutable PaintCacheBudget m_paintCaches{kKeptPixelBytes};
    std::vector<std::weak_ptr<Sprite>> m_animated;
    // Records where `object` and everything inside it paint: their boxes under `parent`, cut to
    // `clip` (content units), the part of the stage their clipping containers let show.
    void measure(DisplayObject& object, const Affine& parent, const Rect& clip);
    // What the containers holding `object` let show of the stage.
    Rect clipAbove(const DisplayObject& object) const;
    void damage(const Rect& box);
    std::vector<std::weak_ptr<DisplayObject>> m_changed;
    std::vector<Rect> m_damage;
    bool m_wholeDamaged = true;
    uint64_t m_pass = 0;
};

}  // namespace engine
