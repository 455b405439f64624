// Scenes by name: created on first use, shown and hidden with named effects, kept while hidden
// until discarded (and then the pictures only they showed keep no decodes); remembers the
// previous scene for going back.
//
// A change always ends: it completes when the incoming view's effect completes, or at once when
// that effect is cancelled; it is abandoned (one console line, the outgoing scene stays current)
// when the incoming view is removed before it ends. A change asked for while one runs waits for
// it to end; of the changes asked for meanwhile only the last one is made.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
    SceneManager(Stage& stage, Transitions& transitions, Console& console);

    void registerScene(const std::string& name, Factory factory);
    // Goes to a scene; a call while a change runs waits for it, replacing any call waiting before.
    void gotoScene(const std::string& name, SceneOptions options = {});
    // Goes back to the scene shown before the current one.
    void gotoPrevious(SceneOptions options = {});
    // Destroys every hidden scene (their views go, the next visit creates them anew).
    void removeHidden();
    void removeScene(const std::string& name);

    std::string currentName() const { return m_current; }
    std::string previousName() const { return m_previous; }
    std::shared_ptr<Scene> scene(const std::string& name) const;
    bool changing() const { return !m_incoming.empty(); }
    // Sends what a scene phase throws to the error hook.
    void setGuard(std::function<void(const std::function<void()>&)> guard) { m_guard = std::move(guard); }

private:
    void run(const std::function<void()>& fn);
    void start(const std::string& name, SceneOptions options);
    // The incoming view's effect ended without completing.
    void cutShort(const std::shared_ptr<Scene>& from, const std::shared_ptr<Scene>& to,
                  const nlohmann::json& params);
    void finish(const std::shared_ptr<Scene>& from, const std::shared_ptr<Scene>& to,
                const nlohmann::json& params);
    void abandon(const std::shared_ptr<Scene>& from, const std::shared_ptr<Scene>& to);
    void startWaiting();
    void destroy(const std::string& name);

    Stage& m_stage;
    Transitions& m_transitions;
    Console& m_console;
    std::map<std::string, Factory> m_factories;
    std::map<std::string, std::shared_ptr<Scene>> m_scenes;
    std::string m_current, m_previous;
    std::string m_incoming;  // the scene a running change brings in; empty when none runs
    uint64_t m_change = 0;   // counts changes, so that a finished one's callbacks do nothing
    std::optional<std::pair<std::string, SceneOptions>> m_waiting;
    std::function<void(const std::function<void()>&)> m_guard;
};

}  // namespace engine
