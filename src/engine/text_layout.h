// Private to the engine's Qt side: lays text out with QTextLayout in content units, on a
// 72-dpi device so that a font size in points equals content units.
#pragma once
#include <QFont>
#include <QTextLayout>

#include "engine/text.h"

namespace engine {

QFont fontFor(const TextStyle& style);
// Lays out `text` into `layout` and returns its size; lines are placed from y = 0.
TextSize layoutText(const std::string& text, const TextStyle& style, QTextLayout& layout);
// The paint device whose resolution makes 1 point = 1 content unit.
QPaintDevice* textDevice();
// Dots per metre of 72 dpi, for every image the engine paints text into.
constexpr int kTextDotsPerMeter = 2835;

}  // namespace engine
