// `myapp` fields as JSON, for the driver's state command.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

// The field's value (null when absent), or nothing when no field has that name.
std::optional<nlohmann::json> myappField(const std::string& name);

}  // namespace app
