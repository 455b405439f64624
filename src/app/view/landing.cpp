// The welcome view's background, stretched over the whole screen.
#include "view/landing.h"

#include "engine/image.h"
#include "engine/runtime.h"
#include "lib_runtime.h"

namespace app {

void Landing::show(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    auto& runtime = rt();
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    auto wallpaper = engine::Image::create(runtime.assets(), "assets/wallpaper-main.png",
                                           engine::Folder::Resource, w, h);
    wallpaper->setPosition(w / 2, h / 2);
    view()->insert(wallpaper);
}

void Landing::hide(const engine::SceneEvent& event) {
    if (event.phase == engine::ScenePhase::Did) view()->removeAll();
}

}  // namespace app
