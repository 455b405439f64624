// Every screen of the app, registered by name with the scene manager.
#pragma once

namespace engine { class SceneManager; }

namespace app {

void registerScenes(engine::SceneManager& scenes);

}  // namespace app
