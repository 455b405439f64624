// The light ground of the member pages: a grey fill with the picture "assets/body.png" over it.
#pragma once
#include <memory>

#include "engine/color.h"
#include "engine/forward.h"

namespace app {

// Fills `width` x `height` of `group` from its origin; returns the fill, which takes the touches
// that reach the ground.
std::shared_ptr<engine::DisplayObject> addPageGround(engine::Group& group, double width, double height,
                                                     const engine::Color& fill);

}  // namespace app
