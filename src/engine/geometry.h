// Small geometry types in content units.
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

// Plain value types for layout arithmetic. Affine carries points and rectangles from one
// coordinate space to another, and transforms compose right to left, so outer * inner sends a
// point through inner first. Affine::mapBounds turns a transformed rectangle back into an
// axis-aligned one, which Rect::united can then merge with others.
struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    Rect united(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(x + width, o.x + o.width), b = std::max(y + height, o.y + o.height);
        return {l, t, r - l, b - t};
    }
    // The part inside both; an empty box when they do not overlap.
    Rect intersected(const Rect& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(x + width, o.x + o.width), b = std::min(y + height, o.y + o.height);
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point map(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `inner`.
    Affine operator*(const Affine& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    bool invertible() const { return std::abs(a * d - b * c) > 1e-12; }
    Affine inverted() const {
        double det = a * d - b * c;
        // A near-zero determinant, such as from a zero scale, gives the identity instead of
        // dividing by it; call invertible() first to tell the cases apart.
        if (std::abs(det) < 1e-12) return {};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // The axis-aligned box around a transformed rectangle.
    Rect mapBounds(const Rect& r) const {
        Point corners[4] = {map({r.x, r.y}), map({r.x + r.width, r.y}), map({r.x, r.y + r.height}),
                            map({r.x + r.width, r.y + r.height})};
        // Starts from a real corner rather than zero, which would wrongly stretch the box to the
        // origin.
        double l = corners[0].x, t = corners[0].y, rt = l, bt = t;
        for (auto c : corners) {
            l = std::min(l, c.x);
            t = std::min(t, c.y);
            rt = std::max(rt, c.x);
            bt = std::max(bt, c.y);
        }
        return {l, t, rt - l, bt - t};
    }
    // Translation, then rotation (degrees, clockwise on screen), then scale.
    static Affine of(double x, double y, double rotationDeg, double sx, double sy) {
        double r = rotationDeg * 3.14159265358979323846 / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        // For of(10, 0, 90, 2, 1) the point (1, 0) is scaled to (2, 0), turned to (0, 2) and moved
        // to (10, 2).
        return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
    }
};

}  // namespace engine
