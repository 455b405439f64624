// Private to the engine's Qt side: what display objects paint through, over a QPainter.
#pragma once
#include <QPainter>

#include "engine/image_data.h"
#include "engine/paint_context.h"

namespace engine {

// The picture's pixels decoded at about the size at which `source` of it (in natural pixels)
// lands on the device as `shown` (never smaller).
const ImageData::Pixels& decodedFor(const ImageData& image, const QSizeF& source, const QSizeF& shown);

class QtPaintContext final : public PaintContext {
public:
    // `visible`: what of the device can show of what is painted (a repainted box within the
    // clipping containers), in device pixels; empty when all of it can.
    QtPaintContext(QPainter& p, double scale, const QRectF& visible = {})
        : m_p(p), m_scale(scale), m_visible(visible) {}
    double pixelsPerUnit() const override { return m_scale; }
    void fillRect(const Rect& r, const Color& fill, const Color& stroke, double strokeWidth,
                  double radius) override;
    void fillEllipse(const Rect& r, const Color& fill, const Color& stroke, double strokeWidth) override;
    void drawLine(Point a, Point b, const Color& color, double width) override;
    // From the picture decoded at about the size it lands on the device (never smaller), however turned.
    void drawImage(const ImageData& image, const Rect& target, const Rect& source) override;
    void drawText(const TextLines& lines, const Color& color, Point topLeft) override;

private:
    void drawInBands(const QRectF& to, const QImage& pixels, const QRectF& from, bool plainEdges);
    int borderReached(const QRectF& target, const QRectF& source) const;
    // The size that a box of content lands at on the device, along its own sides however turned.
    QSizeF onDevice(const QSizeF& size) const;
    void setPenBrush(const Color& fill, const Color& stroke, double strokeWidth);
    QPainter& m_p;
    double m_scale;
    QRectF m_visible;
};

}  // namespace engine
