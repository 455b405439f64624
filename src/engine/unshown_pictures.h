// Letting go of the decodes of pictures that only a hidden view shows: a screen kept hidden
// until it is shown again holds no decoded pixels meanwhile, and decodes them when painted.
#pragma once
#include "engine/forward.h"

namespace engine {

// Frees the decoded pixels of the pictures in `hidden` that nothing shown under `root` paints.
void releaseUnshownPictures(const DisplayObject& root, const DisplayObject& hidden);

}  // namespace engine
