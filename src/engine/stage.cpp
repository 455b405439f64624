// The stage: layers and change tracking.
#include "engine/stage.h"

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
