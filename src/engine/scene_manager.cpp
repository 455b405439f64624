// Scene changes: phases in order (create, show will, hide will, effect, hide did, show did) and
// the effects as transitions of the two views.
#include "engine/scene_manager.h"

#include "engine/console.h"
#include "engine/stage.h"
#include "engine/unshown_pictures.h"

namespace engine {

// Moves the stage from one named scene to another, building scenes on first use and keeping them
// for later visits. A request goes through gotoScene to start, which runs the opening hooks and
// sets the effect going; the incoming view's transition then ends the change through finish,
// cutShort or abandon. Each of those endings clears m_incoming and then starts the request left in
// m_waiting, so changes don't overlap.
SceneManager::SceneManager(Stage& stage, Transitions& transitions, Console& console)
    : m_stage(stage), m_transitions(transitions), m_console(console) {}

// Registering a name again replaces its factory, but a scene already built from the old one stays
// in use until it is destroyed.
void SceneManager::registerScene(const std::string& name, Factory factory) {
    m_factories[name] = std::move(factory);
}

std::shared_ptr<Scene> SceneManager::scene(const std::string& name) const {
    auto it = m_scenes.find(name);
    return it == m_scenes.end() ? nullptr : it->second;
}

// With Runtime's guard set, what a hook throws goes to the unhandled-error hook and the change
// carries on; without a guard it would leave start or finish halfway.
void SceneManager::run(const std::function<void()>& fn) {
    if (m_guard) m_guard(fn);
    else fn();
}

void SceneManager::gotoScene(const std::string& name, SceneOptions options) {
    if (changing()) {
        // There is one waiting slot, so the latest request wins: asking for B and then C during a
        // change leads to C only.
        m_waiting.emplace(name, std::move(options));
        return;
    }
    start(name, std::move(options));
}

void SceneManager::gotoPrevious(SceneOptions options) {
    if (!m_previous.empty()) gotoScene(m_previous, std::move(options));
}

void SceneManager::start(const std::string& name, SceneOptions options) {
    auto factory = m_factories.find(name);
    // An unregistered name or the current scene is ignored, with no phase run.
    if (factory == m_factories.end() || name == m_current) return;
    auto to = scene(name);
    bool fresh = !to;
    if (fresh) {
        to = factory->second();
        if (!to) return;
        to->m_name = name;
        m_scenes[name] = to;
    }
    auto from = scene(m_current);
    m_incoming = name;
    // Numbers this change, so that a late callback from change 3 does nothing once change 4 has
    // begun.
    uint64_t change = ++m_change;
    const auto& view = to->view();
    m_stage.scenes()->insert(view);
    // A kept view may have been moved, faded or hidden since its last visit, so it is reset before
    // the hooks and the effect.
    view->setPosition(0, 0);
    view->setScale(1, 1);
    view->setAlpha(1);
    view->setVisible(true);
    SceneEvent will{ScenePhase::Will, options.params};
    if (fresh) run([&] { to->create(will); });
    run([&] { to->show(will); });
    if (from) run([&] { from->hide(will); });

    double w = m_stage.contentWidth(), h = m_stage.contentHeight();
    auto params = options.params;
    auto done = [this, change, from, to, params] {
        if (change == m_change && changing()) finish(from, to, params);
    };
    auto cut = [this, change, from, to, params] {
        if (change == m_change && changing()) cutShort(from, to, params);
    };
    const auto* fromView = from ? &from->view() : nullptr;
    int64_t t = std::max<int64_t>(0, options.time);
    auto move = [&](const std::shared_ptr<Group>& v, TransitionParams p) {
        m_transitions.to(v, std::move(p));
    };

    switch (options.effect) {
        case SceneEffect::None:
            // Without an effect the whole change, hide did and show did included, ends before
            // start returns.
            done();
            return;
        case SceneEffect::SlideLeft:
        case SceneEffect::SlideRight:
        case SceneEffect::SlideDown:
        case SceneEffect::SlideUp: {
            // The new view starts at (dx, dy) while the old one leaves for the opposite side. On a
            // 320 wide stage SlideLeft brings the new view from x = 320 to 0 and takes the old one
            // from 0 to -320.
            double dx = options.effect == SceneEffect::SlideLeft    ? w
                        : options.effect == SceneEffect::SlideRight ? -w
                                                                    : 0;
            double dy = options.effect == SceneEffect::SlideDown ? -h
                        : options.effect == SceneEffect::SlideUp ? h
                                                                 : 0;
            view->setPosition(dx, dy);
            if (fromView) move(*fromView, {.x = -dx, .y = -dy, .time = t, .easing = easing::outQuad});
            move(view, {.x = 0.0,
                        .y = 0.0,
                        .time = t,
                        .easing = easing::outQuad,
                        .onComplete = done,
                        .onCancel = cut});
            return;
        }
        case SceneEffect::CrossFade:
            view->setAlpha(0);
            if (fromView) move(*fromView, {.alpha = 0.0, .time = t});
            move(view, {.alpha = 1.0, .time = t, .onComplete = done, .onCancel = cut});
            return;
        case SceneEffect::Fade:
        case SceneEffect::ZoomOutInFade: {
            // The old view goes in the first half, the new one comes in the second.
            bool zoom = options.effect == SceneEffect::ZoomOutInFade;
            view->setAlpha(0);
            if (zoom) {
                view->setScale(0.001, 0.001);
                view->setPosition(w / 2, h / 2);
            }
            if (fromView) {
                TransitionParams out{.alpha = 0.0, .time = t / 2};
                if (zoom) {
                    out.xScale = 0.001;
                    out.yScale = 0.001;
                    out.x = w / 2;
                    out.y = h / 2;
                }
                move(*fromView, out);
            }
            // Subtracting keeps the total exact for odd times: 501 ms gives 250 ms out, then a 250
            // ms delay and 251 ms in.
            TransitionParams in{
                .alpha = 1.0, .time = t - t / 2, .delay = t / 2, .onComplete = done, .onCancel = cut};
            if (zoom) {
                in.xScale = 1.0;
                in.yScale = 1.0;
                in.x = 0.0;
                in.y = 0.0;
            }
            move(view, in);
            return;
        }
    }
}

void SceneManager::cutShort(const std::shared_ptr<Scene>& from, const std::shared_ptr<Scene>& to,
                            const nlohmann::json& params) {
    // Stops the old view's own transition first, or it would go on moving a view that finish or
    // abandon has reset.
    if (from) m_transitions.cancelFor(*from->view());
    if (!to->view()->parent()) return abandon(from, to);  // detached, or on its way out
    const auto& view = to->view();
    view->setPosition(0, 0);
    view->setScale(1, 1);
    view->setAlpha(1);
    finish(from, to, params);
}

void SceneManager::abandon(const std::shared_ptr<Scene>& from, const std::shared_ptr<Scene>& to) {
    m_console.print("Scene change to \"" + to->name() + "\" abandoned: its view was removed");
    if (from) {
        const auto& view = from->view();
        view->setPosition(0, 0);
        view->setScale(1, 1);
        view->setAlpha(1);
        view->setVisible(true);
    }
    // m_current and m_previous stay as they were, so the old scene remains current, and neither
    // scene gets a did phase.
    m_incoming.clear();
    startWaiting();
}

void SceneManager::startWaiting() {
    if (!m_waiting) return;
    auto next = std::move(*m_waiting);
    // The slot is emptied before start, since hooks run there may queue another request.
    m_waiting.reset();
    start(next.first, std::move(next.second));
}

void SceneManager::finish(const std::shared_ptr<Scene>& from, const std::shared_ptr<Scene>& to,
                          const nlohmann::json& params) {
    SceneEvent did{ScenePhase::Did, params};
    if (from) {
        from->view()->setVisible(false);
        from->view()->setPosition(0, 0);
        from->view()->setScale(1, 1);
        from->view()->setAlpha(1);
        run([&] { from->hide(did); });
    }
    // The first change has no old scene and leaves this alone. After A to B it holds A, so
    // gotoPrevious called repeatedly alternates between the two.
    m_previous = from ? from->name() : m_previous;
    m_current = to->name();
    run([&] { to->show(did); });  // a change it asks for waits until this one has ended
    m_incoming.clear();
    startWaiting();
}

void SceneManager::destroy(const std::string& name) {
    auto s = scene(name);
    if (!s) return;
    // Unlisted before its destroy hook runs, so a lookup by name no longer finds it; the local
    // pointer keeps it alive to the end.
    m_scenes.erase(name);
    // Before the scene lets go of its content, which it may do as it is destroyed.
    releaseUnshownPictures(*m_stage.root(), *s->view());
    SceneEvent event{ScenePhase::Did, nullptr};
    run([&] { s->destroy(event); });
    s->view()->removeSelf();
    s->view()->removeAll();
}

void SceneManager::removeHidden() {
    // Names are gathered first because destroy erases from m_scenes, which would break a loop
    // still walking it.
    std::vector<std::string> hidden;
    for (const auto& [name, s] : m_scenes)
        if (name != m_current && name != m_incoming) hidden.push_back(name);
    for (const auto& name : hidden) destroy(name);
}

void SceneManager::removeScene(const std::string& name) {
    if (name != m_current && name != m_incoming) destroy(name);
}

}  // namespace engine
