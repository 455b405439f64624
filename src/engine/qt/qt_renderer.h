// Private to the engine's Qt side: walks the display tree into a QPainter.
#pragma once
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <vector>

#include "engine/forward.h"
#include "engine/geometry.h"

namespace engine {

// Paints the stage at `scale` pixels per content unit into `painter` (whose device must use
// kTextDotsPerMeter).
void paintStage(const Stage& stage, Assets& assets, double scale, QPainter& painter);
// A fresh image of the stage at `scale`.
QImage renderStage(const Stage& stage, Assets& assets, double scale);
// Brings `frame` (the stage painted at `scale` before) up to date where `damage` (content units)
// says the stage changed, so that it holds what a whole repaint would paint; objects outside the
// damage are not painted, and painting is clipped to it, so that only its pixels are touched.
// Called in the frame that took the damage (it culls by the boxes measured then). Returns the
// device pixels repainted.
QRegion repaintDamage(const Stage& stage, Assets& assets, double scale, const std::vector<Rect>& damage,
                      QImage& frame);

}  // namespace engine
