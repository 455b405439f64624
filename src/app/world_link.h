// How the program reaches a simulated world started in the same process: the program's entry
// supplies a starter; the app only ever talks to the world over loopback.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine { class Runtime; }

namespace app {

// Starts the world with its data under dataDir and returns its settings as "section.key"
// values, or nothing with `error` saying why.
using WorldStarter = std::function<std::optional<std::map<std::string, std::string>>(
    engine::Runtime& rt, const std::string& dataDir, std::string& error)>;

struct WorldLink {
    WorldStarter start;
    std::function<void()> stop;  // before the runtime goes
};

}  // namespace app
