// Starting the simulated world inside the app's process, on the app's clock. It lives until the
// process ends or the driver stops it; the app reaches it only through the loopback addresses in
// its settings.
#include "embedded_world.h"

#include <memory>

#include "engine_clock.h"
#include "sim/faults/fault_switch.h"
#include "sim/push/push_service.h"
#include "sim/realtime/realtime_server.h"
#include "sim/world/world.h"

namespace launcher {

const char* const kOperatorKeySetting = sim::kOperatorKeySetting;

namespace {
struct Embedded {
    std::unique_ptr<EngineClock> clock;
    std::unique_ptr<sim::World> world;
};
Embedded& embedded() {
    static Embedded e;
    return e;
}
}  // namespace

void stopEmbeddedWorld() {
    embedded().world.reset();
    embedded().clock.reset();
}

bool embeddedWorldRunning() { return embedded().world != nullptr; }

size_t embeddedWorldHeldPolls(const std::string& uuid, const std::string& pushId) {
    auto& e = embedded();
    if (!e.world) return 0;
    return e.world->realtime().heldPollsOf(uuid) + (e.world->pushService().holds(pushId) ? 1 : 0);
}

size_t embeddedWorldHungRequests() {
    auto& e = embedded();
    return e.world ? e.world->faults().hungRequests() : 0;
}

std::optional<std::map<std::string, std::string>> startEmbeddedWorld(engine::Runtime& rt,
                                                                     const std::string& dataDir,
                                                                     std::string& error) {
    auto& e = embedded();
    e.clock = std::make_unique<EngineClock>(rt);
    sim::WorldOptions options;
    options.dataDir = QString::fromStdString(dataDir);
    // Its one client waits for each answer, and headless runs stay in step with the virtual
    // clock only when the world answers within the frame it was asked in.
    options.hashThreads = 0;
    // Its passwords are the demo's and its one client shares its process: at the interactive
    // cost every sign-in would take 64 MB of the app's memory for a moment.
    options.hashing = sim::HashStrength::Minimal;
    e.world = std::make_unique<sim::World>(*e.clock, options);
    QString why;
    if (!e.world->start(&why)) {
        error = why.toStdString();
        stopEmbeddedWorld();
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    const nlohmann::json settings = e.world->settings();
    for (const auto& [key, value] : settings.items())
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return values;
}

}  // namespace launcher
