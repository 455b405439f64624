// Which pictures a display tree shows, and letting go of the decodes of those only hidden views hold.
#include "engine/unshown_pictures.h"

#include <functional>
#include <unordered_set>

#include "engine/group.h"
#include "engine/image.h"
#include "engine/image_data.h"
#include "engine/sprite.h"

namespace engine {

namespace {

ImageData* pictureOf(const DisplayObject& object) {
    if (const auto* image = dynamic_cast<const Image*>(&object)) return image->data().get();
    if (const auto* sprite = dynamic_cast<const Sprite*>(&object))
        return sprite->sheet() ? sprite->sheet()->data().get() : nullptr;
    return nullptr;
}

// Calls `visit` for `object` and everything inside it; with `shownOnly`, not for what is hidden.
void walk(const DisplayObject& object, bool shownOnly,
          const std::function<void(const DisplayObject&)>& visit) {
    if (shownOnly && !object.isVisible()) return;
    visit(object);
    if (!object.isGroup()) return;
    for (const auto& child : static_cast<const Group&>(object).children()) walk(*child, shownOnly, visit);
}

}  // namespace

void releaseUnshownPictures(const DisplayObject& root, const DisplayObject& hidden) {
    std::unordered_set<const ImageData*> shown;
    walk(root, true, [&](const DisplayObject& object) {
        if (const ImageData* picture = pictureOf(object)) shown.insert(picture);
    });
    walk(hidden, false, [&](const DisplayObject& object) {
        ImageData* picture = pictureOf(object);
        if (picture && !shown.count(picture)) picture->releasePixels();
    });
}

}  // namespace engine
