// Paints a stage: into an image at a scale (tests, screenshots, benchmarks) or, inside the
// engine, into the window.
#pragma once
#include <string>

#include "engine/forward.h"

namespace engine {

// Paints the whole stage at `scale` pixels per content unit and writes a PNG; false on failure.
bool renderToPng(const Stage& stage, Assets& assets, double scale, const std::string& path);
// Saves one object as drawn on screen (its box in content units, its transforms and opacity) at
// `scale` pixels per unit as a JPEG picture on white; false on failure or an empty box.
bool saveAsJpeg(const DisplayObject& object, Assets& assets, double scale, const std::string& path);

}  // namespace engine
