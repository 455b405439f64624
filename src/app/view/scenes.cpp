// The scene registry.
#include "view/scenes.h"

#include "engine/scene_manager.h"
#include "view/landing.h"

namespace app {

void registerScenes(engine::SceneManager& scenes) {
    scenes.registerScene("landing", [] { return std::make_shared<Landing>(); });
}

}  // namespace app
