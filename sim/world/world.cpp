// Start-up order: the reservation (keys, ports), then certificates, gateway (the back-end redeems
// its tokens), back-end, real-time service, and the machines (they read the back-end and speak on
// the real-time service).
#include "sim/world/world.h"
#include <QStringList>
#include "sim/backend/backend.h"
#include "sim/backend/seed.h"
#include "sim/faults/fault_operator.h"
#include "sim/faults/fault_switch.h"
#include "sim/gateway/gateway.h"
#include "sim/http/held_ports.h"
#include "sim/machines/backend_registry.h"
#include "sim/machines/machine_operator.h"
#include "sim/machines/machines.h"
#include "sim/push/push_service.h"
#include "sim/realtime/realtime_server.h"
#include "sim/util/private_files.h"
#include "sim/world/world_ports.h"

namespace sim {
namespace {

constexpr const char* kSupportPhone = "02-555-0142";

// The sections of the INI file, in the order it is written.
constexpr const char* kSectionOrder[] = {"app",  "backend", "gateway",  "pubnub",
                                         "push", "support", "facebook", "world"};

}  // namespace

World::World(Clock& clock, WorldOptions options)
    : m_clock(clock), m_options(std::move(options)), m_faults(std::make_unique<faults::FaultSwitch>()) {}

World::~World() { releasePorts(); }

bool World::start(QString* error) { return reserve(error) && serve(error); }

bool World::reserve(QString* error) {
    if (!makePrivateFolder(m_options.dataDir)) {
        if (error) *error = "cannot create the data folder " + m_options.dataDir;
        return false;
    }
    // Kept in the folder when the world serves: nothing has used them before.
    m_keys = loadOrMakeKeys(m_options.dataDir, m_keysMade);
    const WorldPorts wanted = portsToUse(
        m_options.dataDir, {m_options.backendPort, m_options.gatewayPort, m_options.realtimePort,
                            m_options.pushPort, m_options.backendTlsPort, m_options.gatewayTlsPort});
    for (auto port : kPortsInOrder) {
        m_ports.*port = http::holdLoopbackPort(wanted.*port);
        if (m_ports.*port == 0) {
            if (error) *error = "cannot listen on port " + QString::number(wanted.*port);
            releasePorts();
            return false;
        }
    }
    m_reserved = true;
    return true;
}

bool World::serve(QString* error) {
    if (serving()) return true;
    if (!m_reserved) {
        if (error) *error = "the world serves only after it has reserved its ports";
        return false;
    }
    // A part that fails leaves its port held no more: a client waiting there is refused.
    struct ReleaseOnFailure {
        World& world;
        bool served = false;
        ~ReleaseOnFailure() {
            if (!served) world.releasePorts();
        }
    } release{*this};
    if (!keepKeys(m_options.dataDir, m_keys, m_keysMade, error)) return false;
    const auto tls = loadOrCreateTls(m_options.dataDir, error);
    if (!tls) return false;
    m_tls = *tls;
    m_gateway = std::make_unique<gateway::Gateway>(
        m_clock, gateway::GatewayKeys{m_keys.publicKeyTest, m_keys.publicKeyLive});
    if (!m_gateway->start(m_ports.gateway, m_ports.gatewayTls, m_tls.server, error)) return false;

    backend::BackendConfig config;
    config.authKey = m_keys.authKey;
    config.operatorKey = m_keys.operatorKey;
    config.dataDir = m_options.dataDir;
    config.hashing = m_options.hashing;
    config.hashThreads = m_options.hashThreads;
    config.minimumVersion = m_options.minimumAppVersion;
    config.cardPages = cardScheme();
    m_backend = std::make_unique<backend::Backend>(m_clock, m_gateway->vault(), std::move(config));
    if (!m_backend->start(m_ports.backend, m_ports.backendTls, m_tls.server, m_options.reset, error))
        return false;

    m_realtime = std::make_unique<realtime::RealtimeServer>(m_clock, realtimeOptions());
    if (m_realtime->listen() == 0) {
        if (error)
            *error = "the real-time service cannot listen on port " + QString::number(m_ports.realtime);
        return false;
    }
    m_push = std::make_unique<push::PushService>();
    if (m_push->listen(m_ports.push) == 0) {
        if (error) *error = "the push sender cannot listen on port " + QString::number(m_ports.push);
        return false;
    }
    if (!keepPorts(m_options.dataDir, m_ports)) {
        if (error) *error = "cannot write the ports file in " + m_options.dataDir;
        return false;
    }
    m_registry = std::make_unique<machines::BackendRegistry>(m_backend->database(), m_backend->apiBase(),
                                                             m_keys.authKey);
    m_machines = std::make_unique<machines::Machines>(
        m_clock, *m_realtime, *m_registry,
        [this](const std::string& pushId, const std::string& text, const nlohmann::json& data) {
            m_push->send(pushId, text, data);
        });
    m_machines->start();
    m_backend->setMachineCheck([this](int64_t assetId) { return m_machines->answers(assetId); });
    m_backend->setPushSender([this](const std::string& pushId, const std::string& text,
                                    const nlohmann::json& data) { m_push->send(pushId, text, data); });
    m_backend->setOperatorExtension(
        [this](const http::Request& request, const QString& path) -> std::optional<http::Reply> {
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
    release.served = true;
    return true;
}

void World::releasePorts() {
    for (auto port : kPortsInOrder) http::releaseHeldPort(m_ports.*port);
    m_reserved = false;
}

realtime::RealtimeOptions World::realtimeOptions() const {
    // The app gets the `auth` token, never a secret key: anyone holding the app could sign with it.
    return {m_ports.realtime, m_keys.publishKey, m_keys.subscribeKey, std::nullopt, m_keys.realtimeAuthKey};
}

http::Scheme World::cardScheme() const {
    return m_options.cardsOverHttps ? http::Scheme::Https : http::Scheme::Http;
}

nlohmann::json World::settings() const {
    const auto& fb = backend::kSeedFacebookMember;
    const std::string backendOrigin = http::loopbackOrigin(http::Scheme::Http, m_ports.backend);
    const std::string api = backend::Backend::apiBaseAt(backendOrigin);
    const std::string tokenHost = cardScheme() == http::Scheme::Https
                                      ? http::loopbackOrigin(http::Scheme::Https, m_ports.gatewayTls)
                                      : http::loopbackOrigin(http::Scheme::Http, m_ports.gateway);
    nlohmann::json out = {
        {"app.build_mode", "dev"},
        {"backend.url_pro", api},
        {"backend.url_dev", api},
        {"backend.auth_key", m_keys.authKey},
        {"gateway.token_host", tokenHost},
        {"gateway.public_key_test", m_keys.publicKeyTest},
        {"gateway.public_key_live", m_keys.publicKeyLive},
        {"gateway.website", gateway::Gateway::websiteOf(tokenHost)},
        {"gateway.ca_file", authorityFileIn(m_options.dataDir).toStdString()},
        {"support.phone", kSupportPhone},
        // The identity the app's Facebook stand-in signs in with: the seeded Facebook member.
        {"facebook.id", fb.id},
        {"facebook.first_name", fb.firstName},
        {"facebook.last_name", fb.lastName},
        {"facebook.name", std::string(fb.firstName) + " " + fb.lastName},
        {"facebook.email", fb.email},
        {"world.operator", backend::Backend::operatorBaseAt(backendOrigin)},
        {"world.backend_https",
         backend::Backend::apiBaseAt(http::loopbackOrigin(http::Scheme::Https, m_ports.backendTls))},
        {kOperatorKeySetting, m_keys.operatorKey},
    };
    const std::string realtimeOrigin = http::loopbackOrigin(http::Scheme::Http, m_ports.realtime);
    for (const auto& [key, value] : realtime::RealtimeServer::appSettings(realtimeOrigin, realtimeOptions()))
        out[key] = value;
    out["push.url"] = push::PushService::addressAt(m_ports.push);
    return out;
}

QString World::settingsIni() const {
    const nlohmann::json flat = settings();
    QString ini = "; Settings of a simulated Frothly world.\n";
    for (const char* section : kSectionOrder) {
        QStringList lines;
        const std::string prefix = std::string(section) + ".";
        for (const auto& [key, value] : flat.items()) {
            if (key.rfind(prefix, 0) != 0 || key == kOperatorKeySetting) continue;
            lines << QString::fromStdString(key.substr(prefix.size()) + "=" + value.get<std::string>());
        }
        if (!lines.isEmpty()) ini += QString("\n[%1]\n%2\n").arg(section, lines.join('\n'));
    }
    return ini;
}

}  // namespace sim
