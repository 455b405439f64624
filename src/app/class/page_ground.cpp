// The member pages' ground.
#include "class/page_ground.h"

#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "lib_runtime.h"

namespace app {

std::shared_ptr<engine::DisplayObject> addPageGround(engine::Group& group, double width, double height,
                                                     const engine::Color& fill) {
    // The rectangle is placed by its centre, so half of each size puts its corner on the group's
    // origin: 320 by 400 is centred at 160, 200.
    auto ground = engine::RectShape::create(width / 2, height / 2, width, height);
    ground->setFillColor(fill);
    // Goes in before the picture, which therefore draws over it.
    group.insert(ground);
    auto picture =
        engine::Image::create(rt().assets(), "assets/body.png", engine::Folder::Resource, width, height);
    picture->setPosition(width / 2, height / 2);
    group.insert(picture);
    return ground;
}

}  // namespace app
