// The dashboard's faces panel: the swipe panel of machine faces that a "washlist" success builds.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

namespace engine {
class Group;
}

namespace app {

// The swipe panel of faces for the member's machine records at (x, y); its group owns it.
std::shared_ptr<engine::Group> newFacesPanel(const nlohmann::json& records, double x, double y);

}  // namespace app
