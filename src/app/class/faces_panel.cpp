// The faces panel.
#include "class/faces_panel.h"

#include "engine/group.h"

namespace app {

std::shared_ptr<engine::Group> newFacesPanel(const nlohmann::json&, double x, double y) {
    auto panel = engine::Group::create();
    panel->setPosition(x, y);
    return panel;
}

}  // namespace app
