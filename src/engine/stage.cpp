// The stage: layers and change tracking.
#include "engine/stage.h"

#include <algorithm>

#include "engine/display_object.h"

#include "engine/sprite.h"
#include "engine/transitions.h"

namespace engine {

// Collects what changed in the display tree as boxes to repaint, and moves the playing sprites.
// objectChanged queues an object; takeDamage measures the queued ones and returns the boxes they
// painted before and paint now. An object that leaves gives up its old box in objectDetached and
// is held until releaseDetached. Until the first takeDamage the whole content counts as damaged,
// so nothing is queued before it.
Stage::Stage(double contentWidth, double contentHeight)
    : m_width(contentWidth),
      m_height(contentHeight),
      m_root(Group::create()),
      m_scenes(Group::create()),
      m_overlay(Group::create()) {
    m_root->insert(m_scenes);
    m_root->insert(m_overlay);
    m_root->attachStage(this);
}

Stage::~Stage() {
    // Set before the tree lets go of the stage, so that objectDetached returns at once during the
    // teardown.
    m_closing = true;
    m_transitions = nullptr;
    m_root->attachStage(nullptr);
}

void Stage::objectDetached(DisplayObject& object) {
    if (m_closing) return;
    damage(object.m_paintedBox);  // each object inside it comes here too
    object.m_paintedBox = {};
    object.setPaintCache(nullptr);  // pixels of what left the screen are not kept
    if (m_transitions) m_transitions->cancelFor(object);
    // The lock fails for an object already being destroyed, which then is not held.
    if (auto keep = object.weak_from_this().lock()) m_detached.push_back(std::move(keep));
}

}  // namespace engine

namespace engine {

void Stage::addAnimated(const std::shared_ptr<Sprite>& sprite) { m_animated.push_back(sprite); }

bool Stage::anyAnimatedInView() const {
    return std::any_of(m_animated.begin(), m_animated.end(), [this](const std::weak_ptr<Sprite>& weak) {
        auto sprite = weak.lock();
        return sprite && !sprite->removed() && sprite->isPlaying() && inView(*sprite);
    });
}

bool Stage::inView(const DisplayObject& object) const {
    if (object.stage() != this || !object.effectivelyVisible()) return false;
    return !object.contentBounds().intersected(clipAbove(object)).empty();
}

void Stage::advanceAnimated(int64_t nowMs) {
    auto animated = m_animated;  // a sprite may start another one while it moves
    for (auto& weak : animated)
        if (auto sprite = weak.lock(); sprite && !sprite->removed()) sprite->advanceTo(nowMs);
    // pause() only clears the sprite's flag; its entry goes here, and a later play() adds a new
    // one.
    std::erase_if(m_animated, [](const std::weak_ptr<Sprite>& w) {
        auto s = w.lock();
        return !s || s->removed() || !s->isPlaying();
    });
}

}  // namespace engine

namespace engine {

void Stage::objectChanged(DisplayObject& object) {
    m_dirty = true;
    if (object.m_changeQueued || m_wholeDamaged) return;
    object.m_changeQueued = true;
    m_changed.push_back(object.weak_from_this());
}

void Stage::damage(const Rect& box) {
    if (!box.empty()) m_damage.push_back(box);
}

void Stage::measure(DisplayObject& object, const Affine& parent, const Rect& clip) {
    // When a group and its child are both queued, whichever is measured first covers the child,
    // and its boxes are not added twice.
    if (object.m_measuredIn == m_pass) return;  // with everything inside it, this pass
    object.m_measuredIn = m_pass;
    Affine t = parent * object.localTransform();
    // The old box goes in before the new one: an object 20 wide moved from x = 10 to x = 50
    // damages 10 to 30 and 50 to 70.
    damage(object.m_paintedBox);
    object.m_paintedBox = {};
    if (object.isGroup()) {
        const auto& group = static_cast<Group&>(object);
        Rect inside = group.clips() ? clip.intersected(t.mapBounds(group.clipRect())) : clip;
        for (const auto& child : group.children()) measure(*child, t, inside);
        return;
    }
    object.m_paintedBox = object.paintedBounds(t).intersected(clip);
    damage(object.m_paintedBox);
}

// Starts at the parent; a group's own clip is applied by measure, to its children only.
Rect Stage::clipAbove(const DisplayObject& object) const {
    Rect clip{0, 0, m_width, m_height};
    for (auto p = object.parent(); p; p = p->parent())
        if (p->clips()) clip = clip.intersected(p->contentTransform().mapBounds(p->clipRect()));
    return clip;
}

std::vector<Rect> Stage::takeDamage() {
    // A new number outdates every object's m_measuredIn without a walk over the tree.
    m_pass += 1;
    auto changed = std::move(m_changed);
    m_changed.clear();
    if (m_wholeDamaged) {  // measure everything once, so that later changes know their old boxes
        measure(*m_root, {}, {0, 0, m_width, m_height});
        m_wholeDamaged = false;
        m_damage.clear();
        return {Rect{0, 0, m_width, m_height}};
    }
    for (const auto& weak : changed) {
        auto object = weak.lock();
        if (!object) continue;
        // Cleared even for an object that left, or it could not be queued again after coming back.
        object->m_changeQueued = false;
        if (object->stage() != this) continue;  // it left: its boxes were taken then
        auto parent = object->parent();
        measure(*object, parent ? parent->contentTransform() : Affine{}, clipAbove(*object));
    }
    auto damaged = std::move(m_damage);
    m_damage.clear();
    return damaged;
}

}  // namespace engine
