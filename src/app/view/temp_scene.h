// `tempScene`: a screen that only redraws the previous one (after a language change).
#pragma once
#include "engine/scene.h"

namespace app {

class TempScene final : public engine::Scene {
public:
    void show(const engine::SceneEvent& event) override;
};

}  // namespace app
