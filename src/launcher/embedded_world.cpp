// Starting the simulated world inside the app's process, on the app's clock. It lives until the
// process ends or the driver stops it; the app reaches it only through the loopback addresses in
// its settings.
#include "embedded_world.h"

#include <memory>

#include "engine/runtime.h"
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
    bool authorityTrusted = false;  // once a process: a restarted world keeps its authority
};
Embedded& embedded() {
    static Embedded e;
    return e;
}

sim::World* servingWorld() {
    auto& world = embedded().world;
    return world && world->serving() ? world.get() : nullptr;
}
}  // namespace

void stopEmbeddedWorld() {
    embedded().world.reset();
    embedded().clock.reset();
}

bool embeddedWorldRunning() { return embedded().world != nullptr; }

bool embeddedWorldWaitingToServe() { return embedded().world && !embedded().world->serving(); }

size_t embeddedWorldHeldPolls(const std::string& uuid, const std::string& pushId) {
    auto* world = servingWorld();
    if (!world) return 0;
    return world->realtime().heldPollsOf(uuid) + (world->pushService().holds(pushId) ? 1 : 0);
}

size_t embeddedWorldHungRequests() {
    auto* world = servingWorld();
    return world ? world->faults().hungRequests() : 0;
}

std::optional<WorldSettings> reserveEmbeddedWorld(engine::Runtime& rt, const std::string& dataDir,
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
    if (!e.world->reserve(&why)) {
        error = why.toStdString();
        stopEmbeddedWorld();
        return std::nullopt;
    }
    WorldSettings values;
    const nlohmann::json settings = e.world->settings();
    for (const auto& [key, value] : settings.items())
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return values;
}

bool serveEmbeddedWorld(engine::Runtime& rt, std::string& error) {
    auto& e = embedded();
    if (!e.world) {
        error = "the embedded world is not running";
        return false;
    }
    QString why;
    if (!e.world->serve(&why)) {
        error = why.toStdString();
        stopEmbeddedWorld();
        return false;
    }
    if (!e.authorityTrusted) {
        const std::string authority = e.world->settings().value("gateway.ca_file", "");
        if (!rt.trustedAuthorities().addFile(authority, error)) {
            stopEmbeddedWorld();
            return false;
        }
        e.authorityTrusted = true;
    }
    return true;
}

std::optional<WorldSettings> startEmbeddedWorld(engine::Runtime& rt, const std::string& dataDir,
                                                std::string& error) {
    auto values = reserveEmbeddedWorld(rt, dataDir, error);
    if (!values || !serveEmbeddedWorld(rt, error)) return std::nullopt;
    return values;
}

}  // namespace launcher
