// Shapes, pictures and text painted over QPainter, on the paths where Qt is quickest.
#include "engine/qt/qt_paint_context.h"

#include <algorithm>
#include <cmath>

#include "engine/qt/image_pixels.h"
#include "engine/qt/text_layout.h"

namespace engine {

namespace {

QColor toQColor(const Color& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

QRectF inset(const Rect& r, const Color& stroke, double strokeWidth) {
    double half = (strokeWidth > 0 && stroke.a > 0) ? strokeWidth / 2 : 0;
    return QRectF(r.x + half, r.y + half, r.width - 2 * half, r.height - 2 * half);
}

bool scanBorder(const QImage& image, const QRect& area, int border) {
    const QRect inside = area & image.rect();
    if (border <= 0 || inside != area || image.format() != QImage::Format_ARGB32_Premultiplied ||
        2 * border >= std::min(area.width(), area.height()))
        return false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const bool edgeRow = y < area.top() + border || y > area.bottom() - border;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!edgeRow && x == area.left() + border) x = area.right() - border + 1;
            if (qAlpha(row[x]) != 0) return false;
        }
    }
    return true;
}

// Whether every pixel within `border` of the edge of `area` is fully transparent; a turning
// picture asks the same every frame, so the last answer is kept with the pixels.
bool clearBorder(const ImageData::Pixels& decoded, const QRect& area, int border) {
    auto& last = decoded.lastBorderCheck;
    if (last.area != area || last.border != border)
        last = {area, border, scanBorder(decoded.image, area, border)};
    return last.clear;
}

// Qt's raster engine hands a batch of 96 spans or more of a scaled or turned picture to its
// thread pool, and the hand-off costs more than the blend itself: twice as much for a picture of a
// card's size, a tenth more for one of a third of the screen (measured pinned to one core, and no
// better on four). Such a picture gives about one span a row, so it is drawn in bands of at most
// this many rows, each under a clip of its own. Without edge smoothing the pixels are the same, as
// each row is drawn whole in one band; with it, they are the same in every frame, as the bands keep
// their places on the picture.
constexpr int kBandRows = 95;

}  // namespace

const ImageData::Pixels& decodedFor(const ImageData& image, const QSizeF& source, const QSizeF& shown) {
    return image.pixels(std::max(shown.width() / source.width(), shown.height() / source.height()));
}

void QtPaintContext::fillRect(const Rect& r, const Color& fill, const Color& stroke, double strokeWidth,
                              double radius) {
    setPenBrush(fill, stroke, strokeWidth);
    QRectF rect = inset(r, stroke, strokeWidth);
    if (radius > 0) m_p.drawRoundedRect(rect, radius, radius);
    else m_p.drawRect(rect);
}

void QtPaintContext::fillEllipse(const Rect& r, const Color& fill, const Color& stroke, double strokeWidth) {
    setPenBrush(fill, stroke, strokeWidth);
    m_p.drawEllipse(inset(r, stroke, strokeWidth));
}

void QtPaintContext::drawLine(Point a, Point b, const Color& color, double width) {
    QPen pen(toQColor(color), width);
    pen.setCapStyle(Qt::FlatCap);
    m_p.setPen(pen);
    m_p.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
}

void QtPaintContext::drawImage(const ImageData& image, const Rect& target, const Rect& source) {
    const QRectF to(target.x, target.y, target.width, target.height);
    const ImageData::Pixels& decoded =
        decodedFor(image, QSizeF(source.width, source.height), onDevice(to.size()));
    const QImage& pixels = decoded.image;
    const double sx = double(pixels.width()) / image.pixelWidth(),
                 sy = double(pixels.height()) / image.pixelHeight();
    const QRectF from(source.x * sx, source.y * sy, source.width * sx, source.height * sy);
    // Smoothing the edges of a picture whose border is transparent only blends transparent
    // pixels, and costs half the time of a turned picture: it is left out then.
    const bool plainEdges = m_p.testRenderHint(QPainter::Antialiasing) &&
                            clearBorder(decoded, from.toAlignedRect(), borderReached(to, from));
    if (plainEdges) m_p.setRenderHint(QPainter::Antialiasing, false);
    drawInBands(to, pixels, from, plainEdges);
    if (plainEdges) m_p.setRenderHint(QPainter::Antialiasing, true);
}

void QtPaintContext::drawText(const TextLines& lines, const Color& color, Point topLeft) {
    m_p.setPen(toQColor(color));
    lines.layout.draw(&m_p, QPointF(topLeft.x, topLeft.y));
}

void QtPaintContext::drawInBands(const QRectF& to, const QImage& pixels, const QRectF& from,
                                 bool plainEdges) {
    const QTransform t = m_p.worldTransform();
    QRect rows = t.mapRect(to).toAlignedRect();
    // Rows drawn each on its own need bands only where they can show. A smoothed edge's row is
    // covered as the band it lies in was cut, so its bands are laid over the whole picture.
    if (plainEdges && !m_visible.isEmpty()) rows &= m_visible.toAlignedRect();
    const int bands = (rows.height() + kBandRows - 1) / kBandRows;
    if (t.type() <= QTransform::TxTranslate || bands <= 1) {
        m_p.drawImage(to, pixels, from);
        return;
    }
    for (int i = 0; i < bands; ++i) {
        const int top = rows.top() + rows.height() * i / bands;
        const int bottom = rows.top() + rows.height() * (i + 1) / bands;
        m_p.save();
        m_p.resetTransform();
        m_p.setClipRect(QRect(rows.left(), top, rows.width(), bottom - top), Qt::IntersectClip);
        m_p.setTransform(t);
        m_p.drawImage(to, pixels, from);
        m_p.restore();
    }
}

// How many source pixels in from each edge the smoothing of an edge pixel reads: one device
// pixel's worth of the picture, and one more for the filter.
int QtPaintContext::borderReached(const QRectF& target, const QRectF& source) const {
    const QSizeF shown = onDevice(target.size());
    if (shown.width() <= 0 || shown.height() <= 0) return 0;
    return 1 + int(std::ceil(std::max(source.width() / shown.width(), source.height() / shown.height())));
}

QSizeF QtPaintContext::onDevice(const QSizeF& size) const {
    const QTransform& t = m_p.worldTransform();
    return {size.width() * std::hypot(t.m11(), t.m12()), size.height() * std::hypot(t.m21(), t.m22())};
}

void QtPaintContext::setPenBrush(const Color& fill, const Color& stroke, double strokeWidth) {
    m_p.setBrush(fill.a > 0 ? QBrush(toQColor(fill)) : Qt::NoBrush);
    if (strokeWidth > 0 && stroke.a > 0) m_p.setPen(QPen(toQColor(stroke), strokeWidth));
    else m_p.setPen(Qt::NoPen);
}

}  // namespace engine
