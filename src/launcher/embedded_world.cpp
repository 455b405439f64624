// Starting the simulated world inside the app's process.
#include "embedded_world.h"

namespace launcher {

std::optional<std::map<std::string, std::string>> startEmbeddedWorld(engine::Runtime&, const std::string&,
                                                                      std::string& error) {
    error = "the simulated world is not part of this build yet; start with --config FILE";
    return std::nullopt;
}

}  // namespace launcher
