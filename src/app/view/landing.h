// The first screen after the splash: the welcome view's background for now.
#pragma once
#include "engine/scene.h"

namespace app {

class Landing final : public engine::Scene {
public:
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;
};

}  // namespace app
