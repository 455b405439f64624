// Shape construction and painting.
#include "engine/shapes.h"

#include "engine/paint_context.h"

namespace engine {

std::shared_ptr<RectShape> RectShape::create(double x, double y, double width, double height) {
    auto r = std::shared_ptr<RectShape>(new RectShape());
    r->setPosition(x, y);
    r->setSize(width, height);
    return r;
}

void RectShape::paint(PaintContext& ctx) const {
    // The same call as for a rounded rectangle, with a corner radius of 0.
    ctx.fillRect(ownBounds(), fillColor(), strokeColor(), strokeWidth(), 0);
}

std::shared_ptr<RoundedRect> RoundedRect::create(double x, double y, double width, double height,
                                                 double cornerRadius) {
    auto r = std::shared_ptr<RoundedRect>(new RoundedRect());
    r->setPosition(x, y);
    r->setSize(width, height);
    r->m_radius = cornerRadius;
    return r;
}

void RoundedRect::paint(PaintContext& ctx) const {
    ctx.fillRect(ownBounds(), fillColor(), strokeColor(), strokeWidth(), m_radius);
}

std::shared_ptr<Circle> Circle::create(double x, double y, double radius) {
    auto c = std::shared_ptr<Circle>(new Circle());
    c->setPosition(x, y);
    c->setRadius(radius);
    return c;
}

void Circle::paint(PaintContext& ctx) const {
    ctx.fillEllipse(ownBounds(), fillColor(), strokeColor(), strokeWidth());
}

std::shared_ptr<Line> Line::create(double x1, double y1, double x2, double y2) {
    auto l = std::shared_ptr<Line>(new Line());
    l->setPosition(x1, y1);
    // Points are kept relative to (x1, y1), so moving the line leaves them alone: a line from (10,
    // 20) to (40, 60) stores {0, 0} and {30, 40}.
    l->m_points = {{0, 0}, {x2 - x1, y2 - y1}};
    return l;
}

void Line::append(double x, double y) {
    // Subtracts the position the line has now, which may differ from the one it was created with.
    m_points.push_back({x - this->x(), y - this->y()});
    changed();
}

// Starts from the first point, so the list must not be empty. Left and top can be negative: a line
// from (10, 20) to (0, 50) gives {-10, 0, 10, 30}. The stroke isn't counted, so a horizontal line
// has height 0; the stage adds a margin when it measures.
Rect Line::ownBounds() const {
    Rect b{m_points.front().x, m_points.front().y, 0, 0};
    double l = b.x, t = b.y, r = b.x, bt = b.y;
    for (auto p : m_points) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        bt = std::max(bt, p.y);
    }
    return {l, t, r - l, bt - t};
}

void Line::paint(PaintContext& ctx) const {
    for (size_t i = 1; i < m_points.size(); ++i)
        ctx.drawLine(m_points[i - 1], m_points[i], m_color, m_strokeWidth);
}

}  // namespace engine
