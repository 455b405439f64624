// Every screen of the app, registered by name with the scene manager.
#pragma once
#include "engine/forward.h"

namespace app {

void registerScenes(engine::SceneManager& scenes);

}  // namespace app
