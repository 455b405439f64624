// The empty dashboard page.
#include "class/dashboard_page.h"

#include <string>

#include "engine/console.h"
#include "engine/group.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "lib_console.h"
#include "lib_runtime.h"

namespace app {

// Fills the area from `top` down to the screen's bottom edge with one plain colour, and answers a
// reload with a console line only.
std::shared_ptr<engine::Group> EmptyDashboardPage::create(double left, double top) {
    auto& stage = rt().stage();
    auto group = engine::Group::create();
    group->setPosition(left, top);
    // The group itself sits at `top`, so the height loses that much: 480 with top 60 leaves 420.
    double w = stage.contentWidth(), h = stage.contentHeight() - top;
    auto ground = engine::RectShape::create(w / 2, h / 2, w, h);
    ground->setFillColor(myapp.grey2);
    group->insert(ground);
    return group;
}

void EmptyDashboardPage::reload(std::optional<int> mode) {
    console().print(mode ? "Dashboard reload mode=" + std::to_string(*mode) : "Dashboard reload");
}

}  // namespace app
