// The home screen (the side menu and its pages are built on top of this scene).
#pragma once
#include "engine/scene.h"

namespace app {

class Homepage final : public engine::Scene {};

}  // namespace app
