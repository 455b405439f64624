// Walking the display tree for the driver: visibility, finding by text or name, kinds, bounds.
#include "engine/driver_tree.h"

#include <cmath>

#include "engine/group.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "engine/text.h"
#include "engine/text_field.h"

namespace engine::drive {

namespace {
using Visitor = std::function<void(const std::shared_ptr<DisplayObject>&, bool)>;

void visit(const std::shared_ptr<DisplayObject>& object, bool parentShown, const Visitor& fn) {
    bool shown = shownUnder(*object, parentShown);
    fn(object, shown);
    if (!object->isGroup()) return;
    for (const auto& child : static_cast<const Group&>(*object).children()) visit(child, shown, fn);
}

std::shared_ptr<DisplayObject> topmostShown(
    const Stage& stage, const std::function<bool(const DisplayObject&)>& match) {
    std::shared_ptr<DisplayObject> found;
    forEachObject(stage, [&](const std::shared_ptr<DisplayObject>& object, bool shown) {
        if (shown && match(*object)) found = object;  // later in drawing order is higher up
    });
    return found;
}

double rounded(double v) { return std::round(v * 1000) / 1000; }
}  // namespace

bool shownUnder(const DisplayObject& object, bool parentShown) {
    return parentShown && !object.removed() && object.isVisible() && object.alpha() > 0;
}

void forEachObject(const Stage& stage, const Visitor& fn) { visit(stage.root(), true, fn); }

std::shared_ptr<DisplayObject> findShowing(const Stage& stage, const std::string& text) {
    return topmostShown(stage, [&](const DisplayObject& o) { return o.shownText() == text; });
}

std::shared_ptr<DisplayObject> findNamed(const Stage& stage, const std::string& name) {
    return topmostShown(stage, [&](const DisplayObject& o) { return o.testName() == name; });
}

std::string typeName(const DisplayObject& object) {
    // Most derived kinds first: a container is a group, a rounded rectangle is a shape.
    if (dynamic_cast<const Container*>(&object)) return "container";
    if (dynamic_cast<const Group*>(&object)) return "group";
    if (auto field = dynamic_cast<const TextField*>(&object))
        return field->isMultiline() ? "textBox" : "textField";
    if (dynamic_cast<const Text*>(&object)) return "text";
    if (dynamic_cast<const Image*>(&object)) return "image";
    if (dynamic_cast<const Sprite*>(&object)) return "sprite";
    if (dynamic_cast<const RoundedRect*>(&object)) return "roundedRect";
    if (dynamic_cast<const RectShape*>(&object)) return "rect";
    if (dynamic_cast<const Circle*>(&object)) return "circle";
    if (dynamic_cast<const Line*>(&object)) return "line";
    return "object";
}

nlohmann::json boundsJson(const Rect& r) {
    return {{"x", rounded(r.x)}, {"y", rounded(r.y)},
            {"width", rounded(r.width)}, {"height", rounded(r.height)}};
}

}  // namespace engine::drive
