// The same display tree as a QGraphicsScene, for comparing frame costs: one standard item per
// picture, text and shape, under one item per group (a clipping one per container), so that the
// scene's index culls as a view does. Each frame the mirror takes over what changed (places,
// turns, opacity, visibility, texts) before the scene is painted. A masked object is clipped to
// the ellipse inside its mask's box instead (the app's masks are round).
#pragma once
#include <QFont>
#include <QGraphicsEllipseItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPen>
#include <QScreen>
#include <QTextDocument>
#include <memory>
#include <vector>

#include "engine/group.h"
#include "engine/image.h"
#include "engine/qt/image_pixels.h"
#include "engine/qt/text_layout.h"
#include "engine/shapes.h"
#include "engine/text.h"

class GraphicsSceneMirror {
public:
    explicit GraphicsSceneMirror(const engine::DisplayObject& root) { add(root, nullptr); }
    QGraphicsScene& scene() { return m_scene; }
    // Items made for leaves, and leaves of a kind the mirror does not draw.
    size_t items() const { return m_leaves; }
    size_t skipped() const { return m_skipped; }

    void sync() {
        for (auto& pair : m_pairs) {
            const engine::DisplayObject& source = *pair.source;
            pair.item->setVisible(source.isVisible());
            pair.item->setOpacity(source.alpha());
            pair.item->setTransform(pair.inner * qtransform(source.localTransform()));
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(pair.item)) {
                const QString shown = QString::fromStdString(source.shownText());
                if (text->text() != shown) text->setText(shown);
            }
        }
    }

private:
    struct Pair {
        const engine::DisplayObject* source;
        QGraphicsItem* item;
        QTransform inner;  // from the item's own coordinates to the object's
    };

    static QColor qcolor(const engine::Color& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }
    static QTransform qtransform(const engine::Affine& t) {
        return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
    }
    static void styleShape(QAbstractGraphicsShapeItem& item, const engine::Shape& shape) {
        item.setBrush(shape.fillColor().a > 0 ? QBrush(qcolor(shape.fillColor())) : Qt::NoBrush);
        if (shape.strokeWidth() > 0 && shape.strokeColor().a > 0)
            item.setPen(QPen(qcolor(shape.strokeColor()), shape.strokeWidth()));
        else item.setPen(Qt::NoPen);
    }

    // Our font sizes are points on a 72-dpi device; a scene item lays text out for the screen.
    static QFont sceneFont(const engine::TextStyle& style) {
        QFont font = engine::fontFor(style);
        font.setPointSizeF(font.pointSizeF() * 72.0 /
                           QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        return font;
    }

    QGraphicsItem* leafItem(const engine::DisplayObject& object, QTransform& inner) {
        const engine::Rect box = object.ownBounds();
        if (auto* image = dynamic_cast<const engine::Image*>(&object)) {
            if (!image->data()) return nullptr;
            // The decode the engine made to paint it (at the size it lands on the screen), so both
            // draw the same pixels: the mirror is made once the engine has painted a frame.
            const QImage& pixels = image->data()->pixels(0).image;
            QPixmap pixmap = QPixmap::fromImage(pixels);
            pixmap.setDevicePixelRatio(1);  // sized by the item's transform, as ours are
            auto* item = new QGraphicsPixmapItem(pixmap);
            item->setTransformationMode(Qt::SmoothTransformation);
            inner = QTransform::fromScale(box.width / pixels.width(), box.height / pixels.height());
            return item;
        }
        if (auto* text = dynamic_cast<const engine::Text*>(&object)) {
            const QString shown = QString::fromStdString(text->shownText());
            if (text->style().wrapWidth > 0) {
                auto* item = new QGraphicsTextItem(shown);
                item->document()->setDocumentMargin(0);
                item->setFont(sceneFont(text->style()));
                item->setTextWidth(text->style().wrapWidth);
                item->setDefaultTextColor(qcolor(text->style().color));
                return item;
            }
            auto* item = new QGraphicsSimpleTextItem(shown);
            item->setFont(sceneFont(text->style()));
            item->setBrush(qcolor(text->style().color));
            return item;
        }
        if (auto* rounded = dynamic_cast<const engine::RoundedRect*>(&object)) {
            QPainterPath path;
            path.addRoundedRect(0, 0, box.width, box.height, rounded->cornerRadius(),
                                rounded->cornerRadius());
            auto* item = new QGraphicsPathItem(path);
            styleShape(*item, *rounded);
            return item;
        }
        if (auto* rect = dynamic_cast<const engine::RectShape*>(&object)) {
            auto* item = new QGraphicsRectItem(0, 0, box.width, box.height);
            styleShape(*item, *rect);
            return item;
        }
        if (auto* circle = dynamic_cast<const engine::Circle*>(&object)) {
            auto* item = new QGraphicsEllipseItem(0, 0, box.width, box.height);
            styleShape(*item, *circle);
            return item;
        }
        return nullptr;
    }

    void add(const engine::DisplayObject& object, QGraphicsItem* parent) {
        QTransform inner;
        QGraphicsItem* item = nullptr;
        if (auto* group = dynamic_cast<const engine::Group*>(&object)) {
            const engine::Rect clip = group->clipRect();
            auto* holder = new QGraphicsRectItem(clip.x, clip.y, clip.width, clip.height);
            holder->setPen(Qt::NoPen);
            if (group->clips()) holder->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
            else holder->setFlag(QGraphicsItem::ItemHasNoContents);
            item = holder;
        } else {
            item = leafItem(object, inner);
            if (!item) {
                m_skipped += 1;
                return;
            }
            m_leaves += 1;
        }
        if (!object.maskFile().empty()) {
            const engine::Rect box = object.ownBounds();
            auto* round = new QGraphicsEllipseItem(box.x, box.y, box.width, box.height);
            round->setPen(Qt::NoPen);
            round->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
            round->setFlag(QGraphicsItem::ItemHasNoContents);
            place(round, parent);
            m_pairs.push_back({&object, round, {}});
            item->setParentItem(round);
            item->setTransform(inner);
        } else {
            place(item, parent);
            m_pairs.push_back({&object, item, inner});
        }
        if (auto* group = dynamic_cast<const engine::Group*>(&object))
            for (const auto& child : group->children()) add(*child, item);
    }

    void place(QGraphicsItem* item, QGraphicsItem* parent) {
        if (parent) item->setParentItem(parent);
        else m_scene.addItem(item);
    }

    QGraphicsScene m_scene;
    std::vector<Pair> m_pairs;
    size_t m_leaves = 0, m_skipped = 0;
};
