// The stage: layers and change tracking.
#include "engine/stage.h"

#include "engine/sprite.h"
#include "engine/transitions.h"

namespace engine {

Stage::Stage(double contentWidth, double contentHeight)
    : m_width(contentWidth), m_height(contentHeight),
      m_root(Group::create()), m_scenes(Group::create()), m_overlay(Group::create()) {
    m_root->insert(m_scenes);
    m_root->insert(m_overlay);
    m_root->attachStage(this);
}

Stage::~Stage() {
    m_closing = true;
    m_transitions = nullptr;
    m_root->attachStage(nullptr);
}

void Stage::objectDetached(DisplayObject& object) {
    if (m_closing) return;
    if (m_transitions) m_transitions->cancelFor(object);
    if (auto keep = object.weak_from_this().lock()) m_detached.push_back(std::move(keep));
}

}  // namespace engine

namespace engine {

void Stage::addAnimated(const std::shared_ptr<Sprite>& sprite) { m_animated.push_back(sprite); }

void Stage::advanceAnimated(int64_t nowMs) {
    auto animated = m_animated;  // a sprite may start another one while it moves
    for (auto& weak : animated)
        if (auto sprite = weak.lock(); sprite && !sprite->removed()) sprite->advanceTo(nowMs);
    std::erase_if(m_animated, [](const std::weak_ptr<Sprite>& w) {
        auto s = w.lock();
        return !s || s->removed() || !s->isPlaying();
    });
}

}  // namespace engine
