// Starting the simulated world inside the app's process, on the app's clock. It lives until the
// process ends or the driver stops it; the app reaches it only through the loopback addresses in
// its settings. The program reserves it; its services come from the world module.
#include "embedded_world.h"

#include <memory>

#include "engine/qt/module_loader.h"
#include "engine/runtime.h"
#include "engine_clock.h"
#include "served_world.h"
#include "sim/http/held_ports.h"

namespace launcher {

const char* const kOperatorKeySetting = sim::kOperatorKeySetting;

namespace {
struct Embedded {
    std::unique_ptr<EngineClock> clock;
    std::optional<sim::WorldReservation> reservation;
    std::unique_ptr<ServedWorld> served;
    bool authorityTrusted = false;  // once a process: a restarted world keeps its authority
};
Embedded& embedded() {
    static Embedded e;
    return e;
}

// The world module's maker, loaded once; null (with the reason) when the module does not load.
ServeWorld serveWorldFunction(std::string& error) {
    static ServeWorld serve = nullptr;
    if (serve) return serve;
    QString failure;
    serve = reinterpret_cast<ServeWorld>(
        engine::resolveModuleSymbol(FROTHLY_WORLD_MODULE, kServeWorldSymbol, failure));
    if (!serve) error = failure.toStdString() + " (build the frothly_world target beside the program)";
    return serve;
}
}  // namespace

void stopEmbeddedWorld() {
    auto& e = embedded();
    e.served.reset();
    if (e.reservation) sim::releaseHeldPorts(e.reservation->ports);
    e.reservation.reset();
    e.clock.reset();
}

bool embeddedWorldRunning() { return embedded().reservation.has_value(); }

bool embeddedWorldWaitingToServe() { return embedded().reservation && !embedded().served; }

size_t embeddedWorldHeldPolls(const std::string& uuid, const std::string& pushId) {
    auto& served = embedded().served;
    return served ? served->heldPolls(uuid, pushId) : 0;
}

size_t embeddedWorldHungRequests() {
    auto& served = embedded().served;
    return served ? served->hungRequests() : 0;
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
    QString why;
    e.reservation = sim::reserveWorld(options, &why);
    if (!e.reservation) {
        error = why.toStdString();
        stopEmbeddedWorld();
        return std::nullopt;
    }
    WorldSettings values;
    const nlohmann::json settings = e.reservation->settings();
    for (const auto& [key, value] : settings.items())
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return values;
}

bool serveEmbeddedWorld(engine::Runtime& rt, std::string& error) {
    auto& e = embedded();
    if (!e.reservation) {
        error = "the embedded world is not running";
        return false;
    }
    if (e.served) return true;
    ServeWorld serve = serveWorldFunction(error);
    std::vector<std::unique_ptr<QTcpServer>> sockets;
    for (auto port : sim::kPortsInOrder)
        if (auto socket = sim::http::takeHeldPort(e.reservation->ports.*port))
            sockets.push_back(std::move(socket));
    QString why;
    e.served.reset(serve ? serve(*e.clock, *e.reservation, sockets, why) : nullptr);
    if (!e.served) {
        if (serve) error = why.toStdString();
        stopEmbeddedWorld();
        return false;
    }
    if (!e.authorityTrusted) {
        const std::string authority = e.reservation->settings().value("gateway.ca_file", "");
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
