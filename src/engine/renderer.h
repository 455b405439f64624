// Paints a stage: into an image at a scale (tests, screenshots, benchmarks) or, inside the
// engine, into the window.
#pragma once
#include <string>

#include "engine/forward.h"

namespace engine {

// Paints the whole stage at `scale` pixels per content unit and writes a PNG; false on failure.
bool renderToPng(const Stage& stage, Assets& assets, double scale, const std::string& path);

}  // namespace engine
