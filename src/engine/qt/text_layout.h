// Private to the engine's Qt side: lays text out with QTextLayout in content units, on a
// 72-dpi device so that a font size in points equals content units.
#pragma once
#include <QFont>
#include <QTextLayout>

#include "engine/text.h"

namespace engine {

QFont fontFor(const TextStyle& style);
// The paint device whose resolution makes 1 point = 1 content unit.
QPaintDevice* textDevice();

// Lines placed from y = 0, and the size they take.
struct TextLines {
    TextLines() : layout(QString(), QFont(), textDevice()) {}
    QTextLayout layout;
    TextSize size;
};
// Dots per metre of 72 dpi, for every image the engine paints text into.
constexpr int kTextDotsPerMeter = 2835;

}  // namespace engine
