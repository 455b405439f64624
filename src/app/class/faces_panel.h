// The dashboard's faces panel: the swipe panel of machine faces that a "washlist" success builds.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

namespace engine { class Group; }

namespace app {

// The panel for the member's machine records at (x, y). Until the machine faces exist it is an
// empty group.
std::shared_ptr<engine::Group> newFacesPanel(const nlohmann::json& records, double x, double y);

}  // namespace app
