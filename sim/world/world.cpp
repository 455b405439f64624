// Start-up order: the reservation (keys, ports), then certificates, gateway (the back-end redeems
// its tokens), back-end, real-time service, and the machines (they read the back-end and speak on
// the real-time service).
#include "sim/world/world.h"
#include <QStringList>
#include "sim/backend/backend.h"
#include "sim/faults/fault_operator.h"
#include "sim/faults/fault_switch.h"
#include "sim/gateway/gateway.h"
#include "sim/machines/backend_registry.h"
#include "sim/machines/machine_operator.h"
#include "sim/machines/machines.h"
#include "sim/push/push_service.h"
#include "sim/realtime/realtime_server.h"
#include "sim/world/world_ports.h"

namespace sim {
namespace {

// The sections of the INI file, in the order it is written.
constexpr const char* kSectionOrder[] = {"app",  "backend", "gateway",  "pubnub",
                                         "push", "support", "facebook", "world"};

}  // namespace

World::World(Clock& clock, WorldOptions options)
    : m_clock(clock), m_options(std::move(options)), m_faults(std::make_unique<faults::FaultSwitch>()) {}

// The options are copied out first, so that cardScheme(), which reads m_options, agrees with the
// reservation that is then moved in whole.
World::World(Clock& clock, WorldReservation reserved) : World(clock, reserved.options) {
    m_reservation = std::move(reserved);
}

World::~World() { releasePorts(); }

bool World::start(QString* error) { return reserve(error) && serve(error); }

bool World::reserve(QString* error) {
    // A failed try leaves the reservation empty, so serve() refuses and settings() gives an empty
    // object.
    m_reservation = reserveWorld(m_options, error);
    return m_reservation.has_value();
}

bool World::serve(QString* error) {
    if (serving()) return true;
    if (!m_reservation) {
        if (error) *error = "the world serves only after it has reserved its ports";
        return false;
    }
    // This refers into m_reservation, which releasePorts() empties, so it is valid only until the
    // guard below runs; error texts are built before that.
    const WorldReservation& reserved = *m_reservation;
    // A part that fails leaves its port held no more: a client waiting there is refused.
    struct ReleaseOnFailure {
        World& world;
        bool served = false;
        // Runs on each return below. After a failure the reservation is gone, so another serve()
        // needs a new reserve() first.
        ~ReleaseOnFailure() {
            if (!served) world.releasePorts();
        }
    } release{*this};
    // reserve() only loads or makes the keys; they reach the disk here, before a service uses
    // them, so a later start finds the same ones.
    if (!keepKeys(reserved.options.dataDir, reserved.keys, reserved.keysMade, error)) return false;
    const auto tls = loadOrCreateTls(reserved.options.dataDir, error);
    if (!tls) return false;
    m_tls = *tls;
    m_gateway = std::make_unique<gateway::Gateway>(
        m_clock, gateway::GatewayKeys{reserved.keys.publicKeyTest, reserved.keys.publicKeyLive});
    if (!m_gateway->start(reserved.ports.gateway, reserved.ports.gatewayTls, m_tls.server, error))
        return false;

    backend::BackendConfig config;
    config.authKey = reserved.keys.authKey;
    config.operatorKey = reserved.keys.operatorKey;
    config.dataDir = reserved.options.dataDir;
    config.hashing = reserved.options.hashing;
    config.hashThreads = reserved.options.hashThreads;
    config.minimumVersion = reserved.options.minimumAppVersion;
    config.cardPages = cardScheme();
    m_backend = std::make_unique<backend::Backend>(m_clock, m_gateway->vault(), std::move(config));
    if (!m_backend->start(reserved.ports.backend, reserved.ports.backendTls, m_tls.server,
                          reserved.options.reset, error))
        return false;

    m_realtime = std::make_unique<realtime::RealtimeServer>(m_clock, realtimeOptions());
    if (m_realtime->listen() == 0) {
        if (error)
            *error =
                "the real-time service cannot listen on port " + QString::number(reserved.ports.realtime);
        return false;
    }
    m_push = std::make_unique<push::PushService>();
    if (m_push->listen(reserved.ports.push) == 0) {
        if (error) *error = "the push sender cannot listen on port " + QString::number(reserved.ports.push);
        return false;
    }
    // Written after the gateway, back-end, real-time service and push sender all listen, so a
    // start that fails earlier leaves ports.json as it was.
    if (!keepPorts(reserved.options.dataDir, reserved.ports)) {
        if (error) *error = "cannot write the ports file in " + reserved.options.dataDir;
        return false;
    }
    m_registry = std::make_unique<machines::BackendRegistry>(m_backend->database(), m_backend->apiBase(),
                                                             reserved.keys.authKey);
    // The callback looks up m_push when called. The push service is made before the machines and,
    // declared earlier, destroyed after them.
    m_machines = std::make_unique<machines::Machines>(
        m_clock, *m_realtime, *m_registry,
        [this](const std::string& pushId, const std::string& text, const nlohmann::json& data) {
            m_push->send(pushId, text, data);
        });
    m_machines->start();
    // The back-end started before the machines existed, so it gets its ways to reach them and the
    // push sender now, as callbacks.
    m_backend->setMachineCheck([this](int64_t assetId) { return m_machines->answers(assetId); });
    m_backend->setPushSender([this](const std::string& pushId, const std::string& text,
                                    const nlohmann::json& data) { m_push->send(pushId, text, data); });
    m_backend->setOperatorExtension(
        [this](const http::Request& request, const QString& path) -> std::optional<http::Reply> {
            // Matches the bare word or the word and a slash, so "faultsx" is not taken. mid(6)
            // drops "faults": "faults/a" passes on "/a" and "faults" an empty path.
            if (path == "faults" || path.startsWith("faults/")) {
                return faults::serveFaultOperator(*m_faults, request, path.mid(6),
                                                  [this] { m_realtime->restart(); });
            }
            if (path != "machines" && !path.startsWith("machines/")) return std::nullopt;
            return machines::serveMachineOperator(*m_machines, request, path.mid(8));
        });
    m_backend->setFaults(m_faults.get());
    m_gateway->setFaults(m_faults.get());
    m_realtime->setFaults(m_faults.get());
    // Set last, so that each failure above gives the ports back; from here the reservation stays
    // and settings() goes on naming it.
    release.served = true;
    return true;
}

void World::releasePorts() {
    if (m_reservation) releaseHeldPorts(m_reservation->ports);
    // Emptying it makes a second call do nothing, as when the destructor follows a failed serve().
    m_reservation.reset();
}

realtime::RealtimeOptions World::realtimeOptions() const {
    const WorldReservation& reserved = *m_reservation;
    return {reserved.ports.realtime, reserved.keys.publishKey, reserved.keys.subscribeKey, std::nullopt,
            reserved.keys.realtimeAuthKey};
}

http::Scheme World::cardScheme() const {
    return m_options.cardsOverHttps ? http::Scheme::Https : http::Scheme::Http;
}

nlohmann::json World::settings() const {
    return m_reservation ? m_reservation->settings() : nlohmann::json::object();
}

QString World::settingsIni() const {
    // Kept in a local because items() refers to the object it walks.
    const nlohmann::json flat = settings();
    QString ini = "; Settings of a simulated Frothly world.\n";
    for (const char* section : kSectionOrder) {
        QStringList lines;
        const std::string prefix = std::string(section) + ".";
        for (const auto& [key, value] : flat.items()) {
            // With the section "gateway", the key "gateway.token_host" becomes the line
            // "token_host=...". The operator key is left out, though "world.operator" stays.
            if (key.rfind(prefix, 0) != 0 || key == kOperatorKeySetting) continue;
            // get<std::string>() throws on another type, so each setting must be a string.
            lines << QString::fromStdString(key.substr(prefix.size()) + "=" + value.get<std::string>());
        }
        // Both values go in with one arg() call, so a "%1" inside a setting is not replaced in
        // turn.
        if (!lines.isEmpty()) ini += QString("\n[%1]\n%2\n").arg(section, lines.join('\n'));
    }
    return ini;
}

}  // namespace sim
