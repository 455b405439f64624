// The display tree walk over QPainter: transforms, opacity, clipping containers, masks.
#include "engine/qt/qt_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "engine/assets.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/image_data.h"
#include "engine/qt/image_pixels.h"
#include "engine/qt/kept_pixels.h"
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
        m_root = &root;
        m_clip = deviceRect(p);
        m_unfilled = box;
        paint(root, p, QTransform::fromScale(m_scale, m_scale), 1.0);
        fillUnfilled(p);
    }

    // Repaints `box` over the kept backdrop of a leaf that changes in place, when there is one
    // that holds the whole box: the backdrop is copied, and what it was painted from is walked
    // to see that it is all still the same, up to the leaf, from which on the walk paints. False
    // when there was none, or it no longer holds (the box must then be repainted in full).
    bool repaintOverBackdrop(const DisplayObject& root, QPainter& p, const QRect& box) {
        auto [owner, kept] = BackdropHolders::holding(root, box, m_scale);
        if (!owner) return false;
        KeptBackdrop& backdrop = *kept->backdrop;
        p.resetTransform();
        p.setOpacity(1.0);
        // Pixels laid on whole pixels in place are copied row by row, whatever the hints say.
        p.setCompositionMode(QPainter::CompositionMode_Source);  // it lets nothing through
        p.drawImage(box.topLeft(), backdrop.pixels, box.translated(-backdrop.area.topLeft()));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_walk.skipUntil = owner.get();
        m_walk.expected = backdrop.paintedIn(box);
        m_root = &root;
        m_clip = deviceRect(p);
        paint(root, p, QTransform::fromScale(m_scale, m_scale), 1.0);
        if (m_walk.failed || m_walk.skipUntil) {
            // Something under the leaf changed.
            if (auto* still = dynamic_cast<KeptPixels*>(owner->paintCache()); still && still->backdrop) {
                still->backdropWorthKeeping = still->backdrop->served >= kBackdropTrial;
                still->backdrop.reset();
            }
            return false;
        }
        if (auto* still = dynamic_cast<KeptPixels*>(owner->paintCache()); still && still->backdrop)
            still->backdrop->served += 1;
        return true;
    }

    void paint(const DisplayObject& object, QPainter& p, const QTransform& parent, double parentAlpha) {
        if (m_walk.stopped || !object.isVisible() || object.alpha() <= 0) return;
        double alpha = parentAlpha * object.alpha();
        QTransform t = toQTransform(object.localTransform()) * parent;
        if (!object.isGroup() && !inSight(t.mapRect(inkBox(object)))) return;
        if (!m_walk.idle() && !walkOver(object, t, alpha)) return;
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
        QtPaintContext context(p, m_scale, m_visible);
        object.paint(context);
        if (!object.isGroup()) return;
        const auto& group = static_cast<const Group&>(object);
        const QRectF outerVisible = m_visible, outerClip = m_clip;
        const int outerTurnedClips = m_turnedClips;
        if (group.clips()) {
            Rect c = group.clipRect();
            QRectF clip(c.x, c.y, c.width, c.height);
            m_visible &= t.mapRect(clip);
            if (!inSight(m_visible)) {  // scrolled or moved out of sight, or nothing in it changed
                m_visible = outerVisible;
                return;
            }
            m_clip &= t.mapRect(clip);
            if (t.type() > QTransform::TxScale) m_turnedClips += 1;
            p.save();
            p.setTransform(t);
            p.setClipRect(clip, Qt::IntersectClip);
        }
        for (const auto& child : group.children())
            if (!outsideMeasured(*child)) paint(*child, p, t, alpha);  // most leaves end here
        if (group.clips()) {
            p.restore();
            m_visible = outerVisible;
            m_clip = outerClip;
            m_turnedClips = outerTurnedClips;
        }
    }

    // Whether the walk paints `object`. While it records what a backdrop is painted from, it
    // notes each thing painted as a whole and stops at the backdrop's leaf; while it checks a
    // backdrop, it compares each such thing with the one painted there then, painting none of
    // them, up to the leaf, from which on it paints as usual.
    bool walkOver(const DisplayObject& object, const QTransform& t, double alpha) {
        const bool whole = !object.isGroup() || !object.maskFile().empty();
        if (m_walk.stopAt == &object) {
            m_walk.stopped = true;
            return false;
        }
        if (m_walk.skipUntil == &object) {
            m_walk.skipUntil = nullptr;
            m_walk.failed = m_walk.matched != m_walk.expected.size();
            m_walk.stopped = m_walk.failed;
            return !m_walk.failed;
        }
        if (!whole) return true;
        const auto painted = PaintedUnder::of(object, t, alpha, m_clip, t.mapRect(inkBox(object)));
        if (m_walk.record) {
            m_walk.record->push_back(painted);
            m_walk.turnedClipsSeen |= m_turnedClips > 0;
            return true;
        }
        if (!m_walk.skipUntil) return true;
        const bool same =
            m_walk.matched < m_walk.expected.size() && m_walk.expected[m_walk.matched].same(painted);
        m_walk.matched += 1;
        m_walk.failed = !same;
        m_walk.stopped = !same;
        return false;
    }

    bool inSight(const QRectF& box) const { return m_visible.intersects(box); }
    // A leaf whose painted box, as the stage measured it, lies outside what can show: a group's
    // loop asks it of each child before painting it.
    bool outsideMeasured(const DisplayObject& object) const {
        return m_boxesMeasured && !object.isGroup() && !reachesInto(object.paintedBox(), m_scale, m_visible);
    }

    // The black under a repainted box is left out when the first leaf painted there covers the
    // box with pixels of its own that let nothing through; it is painted before anything else,
    // and before a clip or a mask layer would cut it.
    void coverOrFill(const DisplayObject& object, QPainter& p, const QTransform& t, double alpha) {
        if (object.isGroup() && object.maskFile().empty() && !static_cast<const Group&>(object).clips())
            return;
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
            // A leaf that turns in place keeps what lies under it; one that moves or changes drops it.
            const bool inPlace = kept && changedInPlace(object, kept->key, key);
            auto fresh = std::make_unique<KeptPixels>();
            fresh->key = key;
            if (kept) fresh->backdropWorthKeeping = kept->backdropWorthKeeping;
            if (inPlace) fresh->backdrop = std::move(kept->backdrop);
            kept = fresh.get();
            object.setPaintCache(std::move(fresh));
            if (inPlace && !kept->backdrop && kept->backdropWorthKeeping && mayKeepBackdrop()) {
                kept->backdrop = paintBackdrop(object, t, p);
                if (kept->backdrop) BackdropHolders::add(*m_root, object);
            }
            if (kept->backdrop) m_kept->use(*kept);
            paintContent(object, p, t, alpha);
            return;
        }
        if (kept->pixels.isNull()) {
            const QImage layer = paintedLayer(device.size(), area, p.renderHints(),
                                              [&](QPainter& lp) { paintContent(object, lp, t, alpha); });
            const QRect shows = inkIn(layer, area);
            kept->at = shows.topLeft();
            kept->pixels = layer.copy(shows);
        }
        // What it shows may lie outside the repainted box, which its ink margin reached.
        if (m_visible.intersects(QRectF(QRect(kept->at, kept->pixels.size()))))
            copyLayer(p, kept->at, kept->pixels, 1.0);
        m_kept->use(*kept);
    }

    // The box of the pixels of `area` in `layer` that have any alpha (all of `area` when none do).
    static QRect inkIn(const QImage& layer, const QRect& area) {
        int left = area.right() + 1, right = area.left() - 1, top = area.bottom() + 1, bottom = area.top() - 1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qAlpha(row[x]) == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
        return left > right ? area : QRect(QPoint(left, top), QPoint(right, bottom));
    }

    // A picture laid on the device unturned, at the very size of the pixels decoded for it: Qt
    // copies it as fast as it would copy kept pixels of it, so those would only cost memory.
    static bool copiedAsDecoded(const DisplayObject& object, const QTransform& t) {
        const auto* image = dynamic_cast<const Image*>(&object);
        if (!image || !image->data() || t.type() > QTransform::TxScale) return false;
        const ImageData& data = *image->data();
        const QRectF shown = t.mapRect(inkBox(object));
        const QImage& pixels =
            decodedFor(data, QSizeF(data.pixelWidth(), data.pixelHeight()), shown.size()).image;
        return std::abs(pixels.width() - shown.width()) < 0.5 &&
               std::abs(pixels.height() - shown.height()) < 0.5;
    }

    // Lays a layer of device pixels over the frame at a whole pixel, unscaled: smoothing has
    // nothing to do there, and Qt blends several times quicker without it. Antialiasing is left
    // as it is: it plays no part in such a copy, and Qt sets its clip up anew each time it changes.
    static void copyLayer(QPainter& p, QPoint at, const QImage& pixels, double opacity) {
        p.resetTransform();
        p.setOpacity(opacity);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(at, pixels);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }

    // A kept layer covers at most this share of the device (a whole-screen picture is painted).
    static constexpr int kLargestKeptShare = 4;

    // A backdrop that no longer holds is made again only if it served at least this many
    // repaints: under a leaf over something that keeps changing, making it costs more than it saves.
    static constexpr int kBackdropTrial = 2;

    // Changed only by turning (or scaling) about a centre that stayed where it was on the
    // device, showing the same: its next boxes lie where it can turn. A text whose words change
    // in place is left out: the square it could turn in is far larger than what it repaints.
    bool changedInPlace(const DisplayObject& object, const KeptPixels::Key& before,
                        const KeptPixels::Key& now) const {
        if (before.version != now.version || before.scale != now.scale || before.alpha != now.alpha)
            return false;
        return sameCentre(inkBox(object), before.transform, now.transform);
    }
    // Backdrops are kept for leaves a repaint reaches straight, not inside a layer of their own
    // nor a turned clipping container (whose clip a device box would not tell).
    bool mayKeepBackdrop() const {
        return m_boxesMeasured && m_kept && m_root && m_walk.idle() && m_turnedClips == 0;
    }

    // Paints everything under `leaf` that lies where it can turn into a layer: black, and all
    // that the walk paints before it there, each row whole as a repaint of its box paints it.
    std::unique_ptr<KeptBackdrop> paintBackdrop(const DisplayObject& leaf, const QTransform& t, QPainter& p) {
        const QRect device = deviceRect(p);
        const QRect area = turningArea(inkBox(leaf), t) & device;
        if (area.isEmpty()) return nullptr;
        auto backdrop = std::make_unique<KeptBackdrop>();
        backdrop->area = area;
        backdrop->scale = m_scale;
        QImage layer = areaOnly(device.size(), area);
        QPainter lp(&layer);
        lp.setRenderHints(p.renderHints());
        lp.setClipRect(QRect(device.left(), area.top(), device.width(), area.height()));
        TreePainter under(m_assets, m_scale, QRectF(area), m_kept, true);
        under.m_walk.record = &backdrop->under;
        under.m_walk.stopAt = &leaf;
        under.repaintBox(*m_root, lp, area);
        lp.end();
        if (!under.m_walk.stopped || under.m_walk.turnedClipsSeen) return nullptr;
        backdrop->pixels = layer.copy(area);
        return backdrop;
    }

    static QRect deviceRect(const QPainter& p) {
        return p.device() ? QRect(0, 0, p.device()->width(), p.device()->height()) : QRect();
    }

    // An image of `device`'s size, transparent in `area`, which `paint` paints unclipped: in the
    // device's own coordinates, where a shifted origin or a clip would round smoothed edges
    // otherwise, or, for a masked picture, moved by whole pixels onto an image of the area's
    // size. Only `area` of it is read. What is inside is not kept on its own.
    using LayerPaint = std::function<void(QPainter&)>;
    QImage paintedLayer(const QSize& device, const QRect& area, QPainter::RenderHints hints,
                        const LayerPaint& paint) {
        QImage layer = areaOnly(device, area);
        const QRectF outerVisible = m_visible;
        PaintCacheBudget* const outerKept = m_kept;
        Walk outerWalk = std::exchange(m_walk, {});  // what is inside is painted, whatever the walk
        m_visible = QRectF(area);                    // the layer is kept whole
        m_kept = nullptr;
        QPainter lp(&layer);
        lp.setRenderHints(hints);
        paint(lp);
        lp.end();
        m_visible = outerVisible;
        m_kept = outerKept;
        m_walk = std::move(outerWalk);
        return layer;
    }

    // The object painted at full opacity into `area` of the device, cleared outside the mask.
    // A picture's layers are of the area's size, painted in device coordinates moved by whole
    // pixels, where it lands on the very pixels it would on the device; a group's antialiased
    // shapes would round a little differently there, so its layers are of the device's size.
    QImage maskedLayer(const DisplayObject& object, const ImageData& mask, const QRectF& target,
                       QPainter::RenderHints hints, const QTransform& t, const QRect& area,
                       const QSize& device) {
        const bool ofArea = !object.isGroup();
        const QTransform inLayer = ofArea ? t * QTransform::fromTranslate(-area.x(), -area.y()) : t;
        const QRect layerArea = ofArea ? QRect(QPoint(0, 0), area.size()) : area;
        const QSize layerSize = ofArea ? area.size() : device;
        QImage layer = paintedLayer(layerSize, layerArea, hints,
                                    [&](QPainter& lp) { paintContent(object, lp, inLayer, 1.0); });
        // The mask as a layer of its own: transparent everywhere but under the mask picture,
        // so that what lies outside it is cleared exactly, with no seam at its edge.
        QImage maskLayer = paintedLayer(layerSize, layerArea, hints, [&](QPainter& mp) {
            mp.setTransform(inLayer);
            const auto& pixels = mask.pixels();
            if (pixels.maskAlpha.isNull()) pixels.maskAlpha = alphaOf(pixels.image);
            mp.drawImage(target, pixels.maskAlpha);
        });
        QPainter lp(&layer);
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(layerArea, maskLayer, layerArea);
        lp.end();
        return ofArea ? layer : layer.copy(area);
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
    QRectF m_visible;       // what can still show, in device pixels: children outside it are skipped
    QRect m_unfilled;       // the repainted box, until it is painted black or covered
    QRectF m_clip;          // what the clipping containers around let show, in device pixels
    int m_turnedClips = 0;  // how many of them are turned
    const DisplayObject* m_root = nullptr;
    // What a walk that records or checks a backdrop is at.
    struct Walk {
        std::vector<PaintedUnder>* record = nullptr;
        const DisplayObject* stopAt = nullptr;
        const DisplayObject* skipUntil = nullptr;
        std::vector<PaintedUnder> expected;
        size_t matched = 0;
        bool stopped = false, failed = false, turnedClipsSeen = false;
        bool idle() const { return !record && !skipUntil && !stopped; }
    } m_walk;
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
        TreePainter overBackdrop(assets, scale, QRectF(box), &stage.paintCaches(), true);
        if (!overBackdrop.repaintOverBackdrop(*stage.root(), p, box)) {
            TreePainter tree(assets, scale, QRectF(box), &stage.paintCaches(), true);
            tree.repaintBox(*stage.root(), p, box);
        }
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
