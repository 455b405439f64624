// Letting go of the decodes of pictures that only a hidden view shows, such as a discarded
// screen's: small shipped pictures outlive the objects that showed them, their decodes need not.
#pragma once
#include "engine/forward.h"

namespace engine {

// Frees the decoded pixels of the pictures in `hidden` that nothing shown under `root` paints.
void releaseUnshownPictures(const DisplayObject& root, const DisplayObject& hidden);

}  // namespace engine
