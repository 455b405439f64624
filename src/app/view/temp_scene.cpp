// Redraw after a language change: drop the dashboard's shared objects and every hidden screen,
// then go back, so the previous screen is built anew with every text looked up again.
#include "view/temp_scene.h"

#include "class/myapp.h"
#include "engine/runtime.h"
#include "lib_runtime.h"

namespace app {

void TempScene::show(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Did) return;
    myapp.slider.reset();
    if (auto scroll = myapp.dashScroll.lock()) scroll->removeSelf();
    myapp.dashScroll.reset();
    myapp.Dashboard.reset();
    auto& scenes = rt().scenes();
    std::string previous = scenes.previousName();
    scenes.removeHidden();
    scenes.gotoScene(previous, {.effect = engine::SceneEffect::ZoomOutInFade, .time = 300});
}

}  // namespace app
