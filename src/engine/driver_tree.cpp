// Walking the display tree for the driver: visibility, finding by text or name, kinds, bounds.
#include "engine/driver_tree.h"

#include <algorithm>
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
// Flattens the display tree into a list in drawing order and answers visibility and search
// questions from it. One recursive walk carries visibility, alpha and the clipped view down from
// parent to child, so later checks need no look back at ancestors. Because drawing order equals
// list order, whatever lies above an entry comes later in the list, and searches run from the back
// to find the topmost match. The list is a snapshot: it has to be taken again after a frame has
// changed the stage.
Rect intersected(const Rect& a, const Rect& b) {
    double l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    double r = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    return {l, t, std::max(0.0, r - l), std::max(0.0, bottom - t)};
}

// Shared edges count as inside, so a rectangle lies inside an equal one.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

void visit(const std::shared_ptr<DisplayObject>& object, bool parentShown, double parentAlpha,
           const Rect& view, std::vector<Sighting>& out) {
    // The entry is addressed by index, because the recursion appends to `out` and may move its
    // storage; a reference would then dangle.
    size_t index = out.size();
    Sighting seen;
    seen.object = object;
    // Hidden objects are recorded as well, and the flag passes down: a visible child of a hidden
    // group is not shown.
    seen.shown = parentShown && !object->removed() && object->isVisible() && object->alpha() > 0;
    // Alphas multiply along the chain: 0.5 inside 0.5 gives 0.25.
    seen.alpha = parentAlpha * object->alpha();
    seen.bounds = object->contentBounds();
    seen.view = view;
    out.push_back(std::move(seen));
    if (object->isGroup()) {
        const auto& group = static_cast<const Group&>(*object);
        // Clipping narrows the view of the children only; the group's own entry keeps the view it
        // was given.
        Rect inner = group.clips() ? intersected(view, out[index].bounds) : view;
        for (const auto& child : group.children())
            visit(child, out[index].shown, out[index].alpha, inner, out);
    }
    // Known only once the children are in. A leaf ends at its own index plus 1.
    out[index].end = out.size();
}

std::shared_ptr<DisplayObject> topmost(
    const Stage& stage, const std::function<bool(const std::vector<Sighting>&, size_t)>& match) {
    auto all = sightings(stage);
    // The decrement inside the condition lets the unsigned index count down to 0 and stop, and
    // copes with an empty list.
    for (size_t i = all.size(); i-- > 0;)
        if (match(all, i)) return all[i].object;
    return nullptr;
}

double rounded(double v) { return std::round(v * 1000) / 1000; }
}  // namespace

std::vector<Sighting> sightings(const Stage& stage) {
    std::vector<Sighting> all;
    // The root starts as shown, with alpha 1 and the whole content area as its view.
    visit(stage.root(), true, 1, {0, 0, stage.contentWidth(), stage.contentHeight()}, all);
    return all;
}

bool covered(const std::vector<Sighting>& all, size_t i) {
    // Only the part in view has to be hidden: a text running past the screen's edge is covered
    // when what shows of it is.
    const Rect target = intersected(all[i].bounds, all[i].view);
    // Starting at the entry's end leaves out its own descendants, and ancestors come earlier in
    // the list, so neither can cover it.
    for (size_t j = all[i].end; j < all.size(); ++j) {
        const Sighting& above = all[j];
        if (!above.shown) continue;
        // A shown modal backdrop hides what is below it at whatever alpha; other objects must be
        // opaque with no transparency on their chain.
        bool hides = above.object->isModalBackdrop() || (above.alpha >= 1 && above.object->opaque());
        // A single object has to hide the whole target. Two that hide the left and right halves do
        // not add up to covered.
        if (hides && inside(target, intersected(above.bounds, above.view))) return true;
    }
    return false;
}

bool inSight(const std::vector<Sighting>& all, size_t i) {
    // An empty visible part is ruled out before the cover scan, which would otherwise test a
    // rectangle without area.
    if (!all[i].shown || intersected(all[i].bounds, all[i].view).empty()) return false;
    return !covered(all, i);
}

std::shared_ptr<DisplayObject> findShowing(const Stage& stage, const std::string& text) {
    return topmost(stage, [&](const std::vector<Sighting>& all, size_t i) {
        // The text must match in full, not in part.
        return all[i].object->shownText() == text && inSight(all, i);
    });
}

std::shared_ptr<DisplayObject> findNamed(const Stage& stage, const std::string& name) {
    return topmost(stage, [&](const std::vector<Sighting>& all, size_t i) {
        // Being shown is enough here: an object that is covered or outside the view can still be
        // found by its name.
        return all[i].shown && all[i].object->testName() == name;
    });
}

std::string typeName(const DisplayObject& object) {
    // Most derived kinds first: a container is a group, a rounded rectangle is a shape.
    if (dynamic_cast<const Container*>(&object)) return "container";
    if (dynamic_cast<const Group*>(&object)) return "group";
    // One class gives two names, depending on whether the field is multiline.
    if (auto field = dynamic_cast<const TextField*>(&object))
        return field->isMultiline() ? "textBox" : "textField";
    if (dynamic_cast<const Text*>(&object)) return "text";
    if (dynamic_cast<const Image*>(&object)) return "image";
    if (dynamic_cast<const Sprite*>(&object)) return "sprite";
    // Has to precede the RectShape test, which would match a rounded rectangle as well.
    if (dynamic_cast<const RoundedRect*>(&object)) return "roundedRect";
    if (dynamic_cast<const RectShape*>(&object)) return "rect";
    if (dynamic_cast<const Circle*>(&object)) return "circle";
    if (dynamic_cast<const Line*>(&object)) return "line";
    return "object";
}

nlohmann::json boundsJson(const Rect& r) {
    return {
        {"x", rounded(r.x)}, {"y", rounded(r.y)}, {"width", rounded(r.width)}, {"height", rounded(r.height)}};
}

}  // namespace engine::drive
