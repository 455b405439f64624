// The driver's `world` command: the embedded world's settings, and stopping and starting it
// again on the same data folder, so that a test sees the app lose the world and find it again.
#pragma once
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/forward.h"

namespace launcher {

// {} answers the settings; {"stop":true} stops the world; {"start":true} starts it again and
// answers ok only when it came back on the addresses the app was given.
nlohmann::json worldCommand(const nlohmann::json& cmd, engine::Runtime& runtime, const std::string& worldDir,
                            const std::map<std::string, std::string>& settings);

}  // namespace launcher
