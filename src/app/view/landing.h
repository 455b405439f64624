// The first screen after the splash and after sign-out: automatic sign-in from what the store
// kept, else the welcome view (e-mail, Facebook, language).
#pragma once
#include <memory>

#include "app/forward.h"
#include "engine/scene.h"
#include "requests.h"

namespace app {

class Landing final : public engine::Scene {
public:
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;

    // Discards the hidden screens and builds the welcome view.
    void showWelcome();
    // The welcome view built anew (after the update prompt's cancel, already on this screen).
    void rebuild();

private:
    void autoSignIn();
    void usernameSignIn();
    void buildWelcome();
    Requests m_requests;  // the automatic sign-in
    std::shared_ptr<FacebookFlow> m_facebook;
    bool m_welcomeShown = false;
};

}  // namespace app
