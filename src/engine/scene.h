// A screen: a scene with create, show (will / did), hide (will / did) and destroy phases, and
// its view group, which the scene manager shows and hides.
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/group.h"

namespace engine {

enum class ScenePhase { Will, Did };

struct SceneEvent {
    ScenePhase phase = ScenePhase::Will;
    nlohmann::json params;  // what the caller of the scene change passed; null when nothing
};

class Scene : public std::enable_shared_from_this<Scene> {
public:
    virtual ~Scene() = default;
    virtual void create(const SceneEvent& event) {}
    virtual void show(const SceneEvent& event) {}
    virtual void hide(const SceneEvent& event) {}
    virtual void destroy(const SceneEvent& event) {}

    const std::shared_ptr<Group>& view() const { return m_view; }
    const std::string& name() const { return m_name; }

private:
    friend class SceneManager;
    std::shared_ptr<Group> m_view = Group::create();
    std::string m_name;
};

}  // namespace engine
