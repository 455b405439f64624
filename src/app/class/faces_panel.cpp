// The faces panel.
#include "class/faces_panel.h"

#include "class/swipePanel2.h"
#include "engine/group.h"

namespace app {

// No reference to the swipePanel2 is kept here; callers get only the group from create().
std::shared_ptr<engine::Group> newFacesPanel(const nlohmann::json& records, double x, double y) {
    return std::make_shared<swipePanel2>()->create(x, y, records);
}

}  // namespace app
