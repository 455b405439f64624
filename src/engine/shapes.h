// Filled shapes: rectangle, rounded rectangle, circle, line.
#pragma once
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/display_object.h"

namespace engine {

// Fill and stroke shared by the closed shapes.
class Shape : public DisplayObject {
public:
    const Color& fillColor() const { return m_fill; }
    void setFillColor(const Color& c) {
        m_fill = c;
        changed();
    }
    const Color& strokeColor() const { return m_stroke; }
    void setStrokeColor(const Color& c) {
        m_stroke = c;
        changed();
    }
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double w) {
        m_strokeWidth = w;
        changed();
    }

    // A closed shape paints inside its box: its stroke is drawn inside the edge.
    double inkMargin() const override { return 0; }
    // Only an unstroked one is kept: a stroke laid over the fill in a layer of their own rounds
    // where they meet otherwise than laid over the frame one after the other.
    bool keepsPaintedPixels() const override { return m_strokeWidth <= 0 || m_stroke.a <= 0; }

protected:
    Shape() = default;

private:
    Color m_fill{1, 1, 1, 1};
    // Transparent and of width 0, so a new shape shows only its white fill.
    Color m_stroke{0, 0, 0, 0};
    double m_strokeWidth = 0;
};

class RectShape : public Shape {
public:
    static std::shared_ptr<RectShape> create(double x, double y, double width, double height);
    void paint(PaintContext& ctx) const override;
    bool opaque() const override { return fillColor().a >= 1; }
    // A plain rectangle costs no more to paint than to copy.
    bool keepsPaintedPixels() const override { return false; }
};

class RoundedRect : public Shape {
public:
    static std::shared_ptr<RoundedRect> create(double x, double y, double width, double height,
                                               double cornerRadius);
    double cornerRadius() const { return m_radius; }
    void setCornerRadius(double r) {
        m_radius = r;
        changed();
    }
    void paint(PaintContext& ctx) const override;

private:
    double m_radius = 0;
};

class Circle : public Shape {
public:
    static std::shared_ptr<Circle> create(double x, double y, double radius);
    // Has no field of its own: the radius is half the width, and setRadius keeps the box square.
    // Radius 25 makes a 50 by 50 box.
    double radius() const { return width() / 2; }
    void setRadius(double r) { setSize(2 * r, 2 * r); }
    void paint(PaintContext& ctx) const override;
};

// A polyline through points given in the parent's coordinates, first point at (x, y).
class Line : public DisplayObject {
public:
    static std::shared_ptr<Line> create(double x1, double y1, double x2, double y2);
    void append(double x, double y);
    const Color& strokeColor() const { return m_color; }
    void setStrokeColor(const Color& c) {
        m_color = c;
        changed();
    }
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double w) {
        m_strokeWidth = w;
        changed();
    }
    // Computed from the points on each call, so it follows append without being stored; a line
    // from (10, 20) to (40, 60) is 30 wide and 40 high.
    double width() const override { return ownBounds().width; }
    double height() const override { return ownBounds().height; }
    Rect ownBounds() const override;
    // The points already count from the position, so the first one belongs at (x, y) with no shift
    // for the box.
    Point anchorOffset() const override { return {}; }
    void paint(PaintContext& ctx) const override;

private:
    // Not empty once create has put in two points, as append only adds; ownBounds relies on that.
    std::vector<Point> m_points;  // relative to the first point
    Color m_color{0, 0, 0, 1};
    double m_strokeWidth = 1;
};

}  // namespace engine
