// Private to the engine's Qt side: walks the display tree into a QPainter.
#pragma once
#include <QImage>
#include <QPainter>

#include "engine/forward.h"

namespace engine {

// Paints the stage at `scale` pixels per content unit into `painter` (whose device must use
// kTextDotsPerMeter).
void paintStage(const Stage& stage, Assets& assets, double scale, QPainter& painter);
// A fresh image of the stage at `scale`.
QImage renderStage(const Stage& stage, Assets& assets, double scale);

}  // namespace engine
