// The base of the drawn widgets: a group of a fixed size whose anchor places it as a leaf's does
// (0.5, 0.5 by default, so its position is its centre). Children are laid out in 0..width,
// 0..height of its own coordinates.
#pragma once
#include "engine/group.h"

namespace engine {

class WidgetGroup : public Group {
public:
    double width() const override { return DisplayObject::width(); }
    double height() const override { return DisplayObject::height(); }
    Rect ownBounds() const override { return {0, 0, width(), height()}; }
    Point anchorOffset() const override { return {-anchorX() * width(), -anchorY() * height()}; }

protected:
    WidgetGroup(double width, double height) {
        setAnchor(0.5, 0.5);
        resize(width, height);
    }
    void resize(double width, double height) {
        DisplayObject::setWidth(width);
        DisplayObject::setHeight(height);
    }
};

}  // namespace engine
