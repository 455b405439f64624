// The login screen: username and password on a white panel, sign-in, forgot password, and the
// links back to the welcome view and on to registration.
#pragma once
#include <memory>

#include "app/forward.h"
#include "engine/scene.h"

namespace app {

class Login final : public engine::Scene {
public:
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;

private:
    void build();
    std::shared_ptr<LoginEntries> m_entries;
};

}  // namespace app
