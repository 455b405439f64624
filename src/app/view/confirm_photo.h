// `confirmPhoto`: a new photo shown at 90 % of the screen width before it is kept. Back returns
// to `backTo` with nothing kept; confirm saves the photo as drawn under a new name and goes on to
// `nextTo` with the parameters passed on.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/scene.h"
#include "engine/timers.h"

namespace engine {
class Image;
}

namespace app {

class ConfirmPhoto final : public engine::Scene {
public:
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;

    void confirm();

private:
    void build();

    nlohmann::json m_params;
    std::shared_ptr<engine::Image> m_photo;
    engine::Timer m_leave;
};

}  // namespace app
