// Scenes by name: created on first use, shown and hidden with named effects, kept while hidden
// until discarded; remembers the previous scene for going back.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/forward.h"
#include "engine/scene.h"
#include "engine/transitions.h"

namespace engine {

enum class SceneEffect { None, Fade, CrossFade, SlideLeft, SlideRight, SlideDown, SlideUp, ZoomOutInFade };

struct SceneOptions {
    SceneEffect effect = SceneEffect::None;
    int64_t time = 400;
    nlohmann::json params;
};

class SceneManager {
public:
    using Factory = std::function<std::shared_ptr<Scene>()>;
    SceneManager(Stage& stage, Transitions& transitions);

    void registerScene(const std::string& name, Factory factory);
    // Goes to a scene; a call while a change is running is queued behind it.
    void gotoScene(const std::string& name, SceneOptions options = {});
    // Goes back to the scene shown before the current one.
    void gotoPrevious(SceneOptions options = {});
    // Destroys every hidden scene (their views go, the next visit creates them anew).
    void removeHidden();
    void removeScene(const std::string& name);

    std::string currentName() const { return m_current; }
    std::string previousName() const { return m_previous; }
    std::shared_ptr<Scene> scene(const std::string& name) const;
    bool changing() const { return m_changing; }
    // Sends what a scene phase throws to the error hook.
    void setGuard(std::function<void(const std::function<void()>&)> guard) { m_guard = std::move(guard); }

private:
    void run(const std::function<void()>& fn);
    void start(const std::string& name, SceneOptions options);
    void finish(const std::shared_ptr<Scene>& from, const std::shared_ptr<Scene>& to,
                const nlohmann::json& params);
    void destroy(const std::string& name);

    Stage& m_stage;
    Transitions& m_transitions;
    std::map<std::string, Factory> m_factories;
    std::map<std::string, std::shared_ptr<Scene>> m_scenes;
    std::string m_current, m_previous;
    std::string m_incoming;  // the scene a running change brings in
    bool m_changing = false;
    std::vector<std::pair<std::string, SceneOptions>> m_queued;
    std::function<void(const std::function<void()>&)> m_guard;
};

}  // namespace engine
