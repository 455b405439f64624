// The same display tree as a QGraphicsScene, for comparing frame costs: one item per
// picture, text and shape, placed where the engine draws it. Each frame the mirror takes over
// what changes (visibility, text, place, rotation) before the scene is rendered. Masks are left
// out: the user's picture shows square.
#pragma once
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <memory>
#include <vector>

#include "engine/group.h"
#include "engine/image.h"
#include "engine/qt/text_layout.h"
#include "engine/shapes.h"
#include "engine/text.h"

class GraphicsSceneMirror {
public:
    // Mirrors every leaf under `root`, shown or hidden; build it while nothing is rotated, so
    // that each leaf's box is its unrotated place.
    GraphicsSceneMirror(const engine::DisplayObject& root, const QString& resources)
        : m_resources(resources) {
        add(root);
    }
    QGraphicsScene& scene() { return m_scene; }
    size_t items() const { return m_pairs.size(); }

    void sync() {
        for (auto& pair : m_pairs) {
            pair.item->setVisible(pair.source->effectivelyVisible());
            pair.item->setRotation(pair.source->rotation());
            if (pair.source->rotation() == 0) {  // a sliding bar moves; a turning drum stays put
                const engine::Rect box = pair.source->contentBounds();
                pair.item->setPos(box.x, box.y);
            }
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(pair.item)) {
                const QString shown = QString::fromStdString(pair.source->shownText());
                if (text->text() != shown) text->setText(shown);
            }
        }
    }

private:
    struct Pair {
        const engine::DisplayObject* source;
        QGraphicsItem* item;
    };

    static QColor qcolor(const engine::Color& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

    QPixmap pixmap(const std::string& file) const {
        const QString plain = m_resources + "/" + QString::fromStdString(file);
        QString doubled = plain;
        doubled.insert(doubled.lastIndexOf('.'), "@2x");
        QPixmap picture(QFile::exists(doubled) ? doubled : plain);
        picture.setDevicePixelRatio(1);  // the item's transform sizes it, whatever its file's name says
        return picture;
    }

    void add(const engine::DisplayObject& object) {
        if (auto* group = dynamic_cast<const engine::Group*>(&object)) {
            for (const auto& child : group->children()) add(*child);
            return;
        }
        const engine::Rect box = object.contentBounds();
        QGraphicsItem* item = nullptr;
        if (auto* image = dynamic_cast<const engine::Image*>(&object)) {
            auto* p = m_scene.addPixmap(pixmap(image->file()));
            p->setTransformationMode(Qt::SmoothTransformation);
            const QSizeF size = p->pixmap().size();
            if (size.isEmpty()) return;
            p->setTransform(QTransform::fromScale(box.width / size.width(), box.height / size.height()));
            p->setTransformOriginPoint(size.width() / 2, size.height() / 2);
            item = p;
        } else if (auto* text = dynamic_cast<const engine::Text*>(&object)) {
            auto* t = m_scene.addSimpleText(QString::fromStdString(text->shownText()),
                                            engine::fontFor(text->style()));
            t->setBrush(qcolor(text->style().color));
            // Fonts measure differently here: the item is scaled to the engine's line height.
            if (t->boundingRect().height() > 0) t->setScale(box.height / t->boundingRect().height());
            item = t;
        } else if (auto* shape = dynamic_cast<const engine::Shape*>(&object)) {
            QPainterPath path;
            const double radius =
                dynamic_cast<const engine::RoundedRect*>(&object) ? std::min(box.height / 2, 10.0) : 0;
            path.addRoundedRect(0, 0, box.width, box.height, radius, radius);
            auto* s = m_scene.addPath(path, Qt::NoPen, qcolor(shape->fillColor()));
            item = s;
        }
        if (!item) return;
        item->setPos(box.x, box.y);
        item->setOpacity(object.alpha());
        m_pairs.push_back({&object, item});
    }

    QString m_resources;
    QGraphicsScene m_scene;
    std::vector<Pair> m_pairs;
};
