// The display tree walk over QPainter: transforms, opacity, clipping containers, masks.
#include "engine/qt/qt_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/assets.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/image_data.h"
#include "engine/qt/image_pixels.h"
#include "engine/qt/qt_paint_context.h"
#include "engine/qt/text_layout.h"
#include "engine/renderer.h"
#include "engine/stage.h"

namespace engine {

namespace {

QTransform toQTransform(const Affine& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

// A mask picture turned into alpha: white shows, black hides.
QImage alphaOf(const QImage& mask) {
    QImage gray = mask.convertToFormat(QImage::Format_Grayscale8);
    QImage out(gray.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* src = gray.constScanLine(y);
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        int srcAlphaRow = y;
        for (int x = 0; x < gray.width(); ++x) {
            int a = src[x];
            if (mask.hasAlphaChannel()) a = a * qAlpha(mask.pixel(x, srcAlphaRow)) / 255;
            dst[x] = qRgba(a, a, a, a);
        }
    }
    return out;
}

class TreePainter {
public:
    // Only objects that reach into `visible` (device pixels) are painted. With `boxesMeasured`,
    // the leaves' painted boxes are those of the stage's last damage and skip leaves before
    // their transforms are worked out.
    // Pixels are kept between frames within `kept`; without it, nothing is.
    TreePainter(Assets& assets, double scale, const QRectF& visible, PaintCacheBudget* kept,
                bool boxesMeasured = false)
        : m_assets(assets),
          m_scale(scale),
          m_visible(visible),
          m_kept(kept),
          m_boxesMeasured(boxesMeasured) {}

    // Repaints `box` of a frame that was painted before: it starts black, as a whole frame does,
    // unless what paints first there covers all of it, so that the black is not painted for
    // nothing under a screen's opaque background.
    void repaintBox(const DisplayObject& root, QPainter& p, const QRect& box) {
        m_unfilled = box;
        paint(root, p, QTransform::fromScale(m_scale, m_scale), 1.0);
        fillUnfilled(p);
    }

    void paint(const DisplayObject& object, QPainter& p, const QTransform& parent, double parentAlpha) {
        if (!object.isVisible() || object.alpha() <= 0) return;
        if (m_boxesMeasured && !object.isGroup() && !measuredInSight(object.paintedBox())) return;
        double alpha = parentAlpha * object.alpha();
        QTransform t = toQTransform(object.localTransform()) * parent;
        if (!object.isGroup() && !inSight(t.mapRect(inkBox(object)))) return;
        if (!m_unfilled.isEmpty()) coverOrFill(object, p, t, alpha);
        if (!object.maskFile().empty()) {
            paintMasked(object, p, t, alpha);
            return;
        }
        if (object.keepsPaintedPixels()) {
            paintKept(object, p, t, alpha);
            return;
        }
        paintContent(object, p, t, alpha);
    }

private:
    void paintContent(const DisplayObject& object, QPainter& p, const QTransform& t, double alpha) {
        p.setTransform(t);
        p.setOpacity(alpha);
        QtPaintContext context(p, m_scale);
        object.paint(context);
        if (!object.isGroup()) return;
        const auto& group = static_cast<const Group&>(object);
        QRectF outerVisible = m_visible;
        if (group.clips()) {
            Rect c = group.clipRect();
            QRectF clip(c.x, c.y, c.width, c.height);
            m_visible &= t.mapRect(clip);
            if (!inSight(m_visible)) {  // scrolled or moved out of sight, or nothing in it changed
                m_visible = outerVisible;
                return;
            }
            p.save();
            p.setTransform(t);
            p.setClipRect(clip, Qt::IntersectClip);
        }
        for (const auto& child : group.children()) paint(*child, p, t, alpha);
        if (group.clips()) {
            p.restore();
            m_visible = outerVisible;
        }
    }

    bool inSight(const QRectF& box) const { return m_visible.intersects(box); }
    // As inSight, for a box in content units; it is asked of every leaf in each damaged box.
    bool measuredInSight(const Rect& box) const {
        return !m_visible.isEmpty() && box.width > 0 && box.height > 0 && box.x * m_scale < m_visible.right() &&
               (box.x + box.width) * m_scale > m_visible.left() && box.y * m_scale < m_visible.bottom() &&
               (box.y + box.height) * m_scale > m_visible.top();
    }

    // The black under a repainted box is left out when the first leaf painted there covers the
    // box with pixels of its own that let nothing through; it is painted before anything else,
    // and before a clip or a mask layer would cut it.
    void coverOrFill(const DisplayObject& object, QPainter& p, const QTransform& t, double alpha) {
        if (object.isGroup() && object.maskFile().empty() && !static_cast<const Group&>(object).clips()) return;
        if (!coversUnfilled(object, t, alpha)) fillUnfilled(p);
        m_unfilled = {};
    }
    bool coversUnfilled(const DisplayObject& object, const QTransform& t, double alpha) const {
        if (object.isGroup() || alpha < 1 || !object.maskFile().empty() || t.type() > QTransform::TxScale)
            return false;
        const Rect r = object.ownBounds();
        if (!t.mapRect(QRectF(r.x, r.y, r.width, r.height)).contains(QRectF(m_unfilled))) return false;
        // Asking a picture that was never painted would decode it whole, before painting decodes
        // it at the size it shows.
        const auto* image = dynamic_cast<const Image*>(&object);
        if (image && image->data() && !image->data()->decoded()) return false;
        return object.opaque();
    }
    void fillUnfilled(QPainter& p) {
        if (m_unfilled.isEmpty()) return;
        p.resetTransform();
        p.setOpacity(1.0);
        p.fillRect(m_unfilled, Qt::black);
        m_unfilled = {};
    }

    // Where the object may paint, in its own units: its box and its ink margin.
    static QRectF inkBox(const DisplayObject& object) {
        const Rect r = object.ownBounds();
        const double m = object.inkMargin();
        return QRectF(r.x, r.y, r.width, r.height).adjusted(-m, -m, m, m);
    }

    // A masked object paints into a layer of its own, as large as the mask's picture on the
    // device, and the layer is kept while the object's content, its place on the device and the
    // scale stay the same (a masked avatar on a screen where other things move costs one copy).
    void paintMasked(const DisplayObject& object, QPainter& p, const QTransform& t, double alpha) {
        auto mask = m_assets.image(object.maskFile());
        if (!mask) {
            paintContent(object, p, t, alpha);
            return;
        }
        // The mask is centred on the object's box and scaled by its mask scale.
        Rect b = object.ownBounds();
        double mw = mask->pixelWidth() / mask->variantScale() * object.maskScale();
        double mh = mask->pixelHeight() / mask->variantScale() * object.maskScale();
        QRectF target(b.x + b.width / 2 - mw / 2, b.y + b.height / 2 - mh / 2, mw, mh);
        // Nothing shows outside the mask's picture; a pixel around it takes the smoothing's edge.
        QRect area = t.mapRect(target).toAlignedRect().adjusted(-1, -1, 1, 1) & deviceRect(p);
        if (area.isEmpty()) return;
        const MaskLayer::Key key{object.contentVersion(), t, area, m_scale};
        auto* layer = dynamic_cast<MaskLayer*>(object.paintCache());
        if (!layer || !(layer->key == key) || layer->pixels.isNull()) {
            QImage pixels =
                maskedLayer(object, *mask, target, p.renderHints(), t, area, deviceRect(p).size());
            if (!m_kept) {
                copyLayer(p, area.topLeft(), pixels, alpha);
                return;
            }
            auto fresh = std::make_unique<MaskLayer>();
            fresh->key = key;
            fresh->pixels = std::move(pixels);
            layer = fresh.get();
            object.setPaintCache(std::move(fresh));
        }
        copyLayer(p, area.topLeft(), layer->pixels, alpha);
        if (m_kept) m_kept->use(*layer);
    }

    // A leaf that costs more to paint than to copy is painted straight where it first shows; once
    // it shows again the same and in the same place, its pixels are painted into a layer of their
    // own (its opacity included: such a layer laid over the frame gives the very pixels painting
    // does) and copied from there while that lasts. A moving leaf is painted straight each frame.
    void paintKept(const DisplayObject& object, QPainter& p, const QTransform& t, double alpha) {
        const QRect device = deviceRect(p);
        const QRect area = t.mapRect(inkBox(object)).toAlignedRect() & device;
        if (area.isEmpty()) return;
        if (!m_kept || copiedAsDecoded(object, t) ||
            qint64(area.width()) * area.height() >
                qint64(device.width()) * device.height() / kLargestKeptShare) {
            paintContent(object, p, t, alpha);
            return;
        }
        const KeptPixels::Key key{object.contentVersion(), t, alpha, m_scale, area};
        auto* kept = dynamic_cast<KeptPixels*>(object.paintCache());
        if (!kept || !(kept->key == key)) {
            auto fresh = std::make_unique<KeptPixels>();
            fresh->key = key;
            object.setPaintCache(std::move(fresh));
            paintContent(object, p, t, alpha);
            return;
        }
        if (kept->pixels.isNull()) {
            const QImage layer = paintedLayer(device.size(), area, p.renderHints(),
                                              [&](QPainter& lp) { paintContent(object, lp, t, alpha); });
            kept->pixels = layer.copy(area);
        }
        copyLayer(p, area.topLeft(), kept->pixels, 1.0);
        m_kept->use(*kept);
    }

    // A picture laid on the device unturned, at the very size of the pixels decoded for it: Qt
    // copies it as fast as it would copy kept pixels of it, so those would only cost memory.
    static bool copiedAsDecoded(const DisplayObject& object, const QTransform& t) {
        const auto* image = dynamic_cast<const Image*>(&object);
        if (!image || !image->data() || t.type() > QTransform::TxScale) return false;
        const ImageData& data = *image->data();
        const QRectF shown = t.mapRect(inkBox(object));
        const QImage& pixels =
            decodedFor(data, QRectF(0, 0, data.pixelWidth(), data.pixelHeight()), shown).image;
        return std::abs(pixels.width() - shown.width()) < 0.5 &&
               std::abs(pixels.height() - shown.height()) < 0.5;
    }

    // Lays a layer of device pixels over the frame at a whole pixel, unscaled: smoothing has
    // nothing to do there, and Qt copies several times quicker with its hints off.
    static void copyLayer(QPainter& p, QPoint at, const QImage& pixels, double opacity) {
        const QPainter::RenderHints hints = p.renderHints();
        p.resetTransform();
        p.setOpacity(opacity);
        p.setRenderHints(hints, false);
        p.drawImage(at, pixels);
        p.setRenderHints(hints, true);
    }

    // A kept layer covers at most this share of the device (a whole-screen picture is painted).
    static constexpr int kLargestKeptShare = 4;

    struct KeptPixels final : PaintCache {
        struct Key {
            uint64_t version = 0;
            QTransform transform;
            double alpha = 0, scale = 0;
            QRect area;  // device pixels
            bool operator==(const Key&) const = default;
        } key;
        QImage pixels;  // null until it shows a second time the same
        size_t bytes() const override { return size_t(pixels.sizeInBytes()); }
        void releasePixels() override { pixels = QImage(); }
    };

    struct MaskLayer final : PaintCache {
        struct Key {
            uint64_t version = 0;
            QTransform transform;
            QRect area;  // device pixels
            double scale = 0;
            bool operator==(const Key&) const = default;
        } key;
        QImage pixels;
        size_t bytes() const override { return size_t(pixels.sizeInBytes()); }
        void releasePixels() override { pixels = QImage(); }
    };

    static QRect deviceRect(const QPainter& p) {
        return p.device() ? QRect(0, 0, p.device()->width(), p.device()->height()) : QRect();
    }

    // An image of the device's size, transparent in `area`, which `paint` paints in the device's
    // own coordinates, unclipped (a shifted origin or a clip would round smoothed edges
    // otherwise); only `area` of it is read. What is inside is not kept on its own.
    using LayerPaint = std::function<void(QPainter&)>;
    QImage paintedLayer(const QSize& device, const QRect& area, QPainter::RenderHints hints,
                        const LayerPaint& paint) {
        QImage layer = areaOnly(device, area);
        const QRectF outerVisible = m_visible;
        PaintCacheBudget* const outerKept = m_kept;
        m_visible = QRectF(area);  // the layer is kept whole
        m_kept = nullptr;
        QPainter lp(&layer);
        lp.setRenderHints(hints);
        paint(lp);
        lp.end();
        m_visible = outerVisible;
        m_kept = outerKept;
        return layer;
    }

    // The object painted at full opacity into `area` of the device, cleared outside the mask.
    QImage maskedLayer(const DisplayObject& object, const ImageData& mask, const QRectF& target,
                       QPainter::RenderHints hints, const QTransform& t, const QRect& area,
                       const QSize& device) {
        QImage layer =
            paintedLayer(device, area, hints, [&](QPainter& lp) { paintContent(object, lp, t, 1.0); });
        // The mask as a layer of its own: transparent everywhere but under the mask picture,
        // so that what lies outside it is cleared exactly, with no seam at its edge.
        QImage maskLayer = paintedLayer(device, area, hints, [&](QPainter& mp) {
            mp.setTransform(t);
            const auto& pixels = mask.pixels();
            if (pixels.maskAlpha.isNull()) pixels.maskAlpha = alphaOf(pixels.image);
            mp.drawImage(target, pixels.maskAlpha);
        });
        QPainter lp(&layer);
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(area, maskLayer, area);
        lp.end();
        return layer.copy(area);
    }

    // An image of the device's size, transparent inside `area` and untouched elsewhere.
    static QImage areaOnly(const QSize& device, const QRect& area) {
        QImage image(device, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(kTextDotsPerMeter);
        image.setDotsPerMeterY(kTextDotsPerMeter);
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memset(image.scanLine(y) + area.left() * 4, 0, size_t(area.width()) * 4);
        return image;
    }

    Assets& m_assets;
    double m_scale;
    QRectF m_visible;  // what can still show, in device pixels: children outside it are skipped
    QRect m_unfilled;  // the repainted box, until it is painted black or covered
    PaintCacheBudget* m_kept;
    bool m_boxesMeasured;
};

constexpr auto kRenderHints =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

}  // namespace

void paintStage(const Stage& stage, Assets& assets, double scale, QPainter& painter) {
    painter.setRenderHints(kRenderHints);
    QPaintDevice* device = painter.device();
    stage.paintCaches().beginFrame();
    TreePainter tree(assets, scale, QRectF(0, 0, device->width(), device->height()), &stage.paintCaches());
    tree.paint(*stage.root(), painter, QTransform::fromScale(scale, scale), 1.0);
    stage.paintCaches().endFrame();
}

namespace {

// The damaged boxes on the device, those that overlap merged into their common bounds: each is
// then painted once under a plain rectangular clip, which keeps Qt on its fast paths (a region's
// bands would cut a turning picture into pieces, each drawn on its own).
std::vector<QRect> deviceBoxes(const std::vector<Rect>& damage, double scale, const QRect& bounds) {
    std::vector<QRect> boxes;
    for (const auto& r : damage) {
        QRect box =
            QRectF(r.x * scale, r.y * scale, r.width * scale, r.height * scale).toAlignedRect() & bounds;
        if (box.isEmpty()) continue;
        for (auto it = boxes.begin(); it != boxes.end();) {
            if (it->intersects(box)) {
                box |= *it;
                boxes.erase(it);
                it = boxes.begin();  // the grown box may reach others now
            } else {
                ++it;
            }
        }
        boxes.push_back(box);
    }
    return boxes;
}

}  // namespace

QRegion repaintDamage(const Stage& stage, Assets& assets, double scale, const std::vector<Rect>& damage,
                      QImage& frame) {
    QRegion repainted;
    QPainter p(&frame);
    p.setRenderHints(kRenderHints);
    stage.paintCaches().beginFrame();
    for (const QRect& box : deviceBoxes(damage, scale, frame.rect())) {
        p.resetTransform();
        p.setClipRect(box);
        TreePainter tree(assets, scale, QRectF(box), &stage.paintCaches(), true);
        tree.repaintBox(*stage.root(), p, box);
        repainted += box;
    }
    stage.paintCaches().endFrame();
    return repainted;
}

QImage renderStage(const Stage& stage, Assets& assets, double scale) {
    QSize size(static_cast<int>(std::lround(stage.contentWidth() * scale)),
               static_cast<int>(std::lround(stage.contentHeight() * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kTextDotsPerMeter);
    image.setDotsPerMeterY(kTextDotsPerMeter);
    image.fill(Qt::black);
    QPainter painter(&image);
    paintStage(stage, assets, scale, painter);
    return image;
}

bool renderToPng(const Stage& stage, Assets& assets, double scale, const std::string& path) {
    return renderStage(stage, assets, scale).save(QString::fromStdString(path), "PNG");
}

bool saveAsJpeg(const DisplayObject& object, Assets& assets, double scale, const std::string& path) {
    Rect box = object.contentBounds();
    QSize size(static_cast<int>(std::lround(box.width * scale)),
               static_cast<int>(std::lround(box.height * scale)));
    if (size.isEmpty()) return false;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kTextDotsPerMeter);
    image.setDotsPerMeterY(kTextDotsPerMeter);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHints(kRenderHints);
        TreePainter tree(assets, scale, QRectF(QPointF(0, 0), QSizeF(size)), nullptr);
        auto parent = object.parent();
        QTransform above = parent ? toQTransform(parent->contentTransform()) : QTransform();
        QTransform toImage =
            above * QTransform::fromTranslate(-box.x, -box.y) * QTransform::fromScale(scale, scale);
        tree.paint(object, painter, toImage, 1.0);
    }
    return image.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(path), "JPEG", 92);
}

}  // namespace engine
