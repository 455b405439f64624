// What a display object paints through. Implemented over QPainter inside the engine; display
// objects see only this small surface so that their headers stay free of Qt.
#pragma once
#include <string>

#include "engine/color.h"
#include "engine/forward.h"
#include "engine/geometry.h"

namespace engine {

class PaintContext {
public:
    virtual ~PaintContext() = default;
    // Pixels per content unit of the target (the picture-variant choice depends on it).
    virtual double pixelsPerUnit() const = 0;
    // Shapes in the current object's own coordinates.
    virtual void fillRect(const Rect& r, const Color& fill, const Color& stroke, double strokeWidth,
                          double cornerRadius) = 0;
    virtual void fillEllipse(const Rect& r, const Color& fill, const Color& stroke, double strokeWidth) = 0;
    virtual void drawLine(Point a, Point b, const Color& color, double width) = 0;
    // Draws `source` (a part of the picture, in its pixels) into `target`.
    virtual void drawImage(const ImageData& image, const Rect& target, const Rect& source) = 0;
    // Draws laid-out text with its first line's top-left corner at `topLeft`.
    virtual void drawText(const TextLines& lines, const Color& color, Point topLeft) = 0;
};

}  // namespace engine
