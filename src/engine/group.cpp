// Group children, extents and containers.
#include "engine/group.h"

#include <algorithm>

#include "engine/stage.h"

namespace engine {

// Keeps the child list and each child's parent link, removed flag and stage in step as objects
// enter, move within or leave a group. Changes to the list end in rearranged(), and toFront and
// toBack are simply inserts at either end. A group's extent is worked out from its children on
// demand, while a container reports its own set size.
std::shared_ptr<Group> Group::create() { return std::shared_ptr<Group>(new Group()); }

void Group::insert(const std::shared_ptr<DisplayObject>& child) { insert(m_children.size(), child); }

void Group::insert(size_t index, const std::shared_ptr<DisplayObject>& child) {
    if (!child) return;
    // Needs the group to be owned by a shared_ptr already, which create() ensures.
    auto self = std::static_pointer_cast<Group>(shared_from_this());
    for (auto g = self; g; g = g->parent())
        if (g == child) return;  // itself or a group holding it: the tree would become a loop
    if (auto old = child->parent()) {
        // The old parent's list is edited directly instead of through remove(), so a move does not
        // detach the child from its stage halfway.
        auto& siblings = old->m_children;
        auto it = std::find(siblings.begin(), siblings.end(), child);
        if (it != siblings.end()) siblings.erase(it);
        old->rearranged();
    }
    child->m_parent = self;
    child->m_removed = false;
    // Clamped after the erase, because a move within this group shortens the list: with three
    // children toFront passes 3, two remain, and the index becomes 2.
    index = std::min(index, m_children.size());
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), child);
    child->attachStage(stage());
    rearranged();
    if (stage()) stage()->objectChanged(*child);  // its box may have moved with it
}

void Group::remove(const std::shared_ptr<DisplayObject>& child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    auto keep = *it;  // alive until detached
    m_children.erase(it);
    keep->m_parent.reset();
    keep->attachStage(nullptr);
    keep->m_removed = true;
    rearranged();
}

void Group::removeAll() {
    // The local list keeps the children alive while they detach, and the group already counts none
    // of them.
    auto children = std::move(m_children);
    m_children.clear();
    for (auto& c : children) {
        c->m_parent.reset();
        c->attachStage(nullptr);
        c->m_removed = true;
    }
    rearranged();
}

std::shared_ptr<DisplayObject> Group::child(size_t index) const {
    return index < m_children.size() ? m_children[index] : nullptr;
}

void Group::toFront(const std::shared_ptr<DisplayObject>& c) { insert(m_children.size(), c); }
void Group::toBack(const std::shared_ptr<DisplayObject>& c) { insert(0, c); }

void Group::attachStage(Stage* s) {
    DisplayObject::attachStage(s);
    // Passes the stage, or null on removal, down through nested groups, so a whole subtree changes
    // together.
    for (auto& c : m_children) c->attachStage(s);
}

Rect Group::childExtent() const {
    Rect extent;
    for (const auto& c : m_children) {
        if (!c->isVisible()) continue;
        // For a nested group ownBounds() is its own childExtent(), so this recurses down the tree;
        // the child's transform then brings the box into this group's coordinates.
        Rect cb = c->localTransform().mapBounds(c->ownBounds());
        if (cb.width <= 0 && cb.height <= 0) continue;
        extent = extent.empty() ? cb : extent.united(cb);
    }
    return extent;
}

std::shared_ptr<Container> Container::create(double width, double height) {
    auto c = std::shared_ptr<Container>(new Container());
    c->setSize(width, height);
    return c;
}

// Places the box so the anchor falls on the local origin: 200 by 100 with anchor 0.5, 0.5 gives
// {-100, -50, 200, 100}.
Rect Container::ownBounds() const { return {-anchorX() * width(), -anchorY() * height(), width(), height()}; }

}  // namespace engine
