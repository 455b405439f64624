// Start-up order: keys and certificates, gateway (the back-end redeems its tokens), back-end, real-time
// service, then the machines (they read the back-end and speak on the real-time service).
#include "sim/world/world.h"
#include <QStringList>
#include "sim/backend/backend.h"
#include "sim/backend/seed.h"
#include "sim/faults/fault_operator.h"
#include "sim/faults/fault_switch.h"
#include "sim/gateway/gateway.h"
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

World::~World() = default;

bool World::start(QString* error) {
    if (!makePrivateFolder(m_options.dataDir)) {
        if (error) *error = "cannot create the data folder " + m_options.dataDir;
        return false;
    }
    const auto keys = loadOrCreateKeys(m_options.dataDir, error);
    if (!keys) return false;
    m_keys = *keys;
    const auto tls = loadOrCreateTls(m_options.dataDir, error);
    if (!tls) return false;
    m_tls = *tls;
    const WorldPorts ports = portsToUse(
        m_options.dataDir, {m_options.backendPort, m_options.gatewayPort, m_options.realtimePort,
                            m_options.pushPort, m_options.backendTlsPort, m_options.gatewayTlsPort});
    m_gateway = std::make_unique<gateway::Gateway>(
        m_clock, gateway::GatewayKeys{keys->publicKeyTest, keys->publicKeyLive});
    if (!m_gateway->start(ports.gateway, ports.gatewayTls, m_tls.server, error)) return false;

    backend::BackendConfig config;
    config.authKey = keys->authKey;
    config.operatorKey = keys->operatorKey;
    config.dataDir = m_options.dataDir;
    config.hashing = m_options.hashing;
    config.hashThreads = m_options.hashThreads;
    config.minimumVersion = m_options.minimumAppVersion;
    config.cardPages = cardScheme();
    m_backend = std::make_unique<backend::Backend>(m_clock, m_gateway->vault(), std::move(config));
    if (!m_backend->start(ports.backend, ports.backendTls, m_tls.server, m_options.reset, error))
        return false;

    // The app gets the `auth` token, never a secret key: anyone holding the app could sign with it.
    m_realtime = std::make_unique<realtime::RealtimeServer>(
        m_clock, realtime::RealtimeOptions{ports.realtime, keys->publishKey, keys->subscribeKey, std::nullopt,
                                           keys->realtimeAuthKey});
    if (m_realtime->listen() == 0) {
        if (error) *error = "the real-time service cannot listen on port " + QString::number(ports.realtime);
        return false;
    }
    m_push = std::make_unique<push::PushService>();
    if (m_push->listen(ports.push) == 0) {
        if (error) *error = "the push sender cannot listen on port " + QString::number(ports.push);
        return false;
    }
    if (!keepPorts(m_options.dataDir, {m_backend->port(), m_gateway->port(), m_realtime->port(),
                                       m_push->port(), m_backend->tlsPort(), m_gateway->tlsPort()})) {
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
    return true;
}

http::Scheme World::cardScheme() const {
    return m_options.cardsOverHttps ? http::Scheme::Https : http::Scheme::Http;
}

nlohmann::json World::settings() const {
    const auto& fb = backend::kSeedFacebookMember;
    nlohmann::json out = {
        {"app.build_mode", "dev"},
        {"backend.url_pro", m_backend->apiBase()},
        {"backend.url_dev", m_backend->apiBase()},
        {"backend.auth_key", m_keys.authKey},
        {"gateway.token_host", m_gateway->tokenHost(cardScheme())},
        {"gateway.public_key_test", m_keys.publicKeyTest},
        {"gateway.public_key_live", m_keys.publicKeyLive},
        {"gateway.website", m_gateway->website(cardScheme())},
        {"gateway.ca_file", m_tls.authorityFile.toStdString()},
        {"support.phone", kSupportPhone},
        // The identity the app's Facebook stand-in signs in with: the seeded Facebook member.
        {"facebook.id", fb.id},
        {"facebook.first_name", fb.firstName},
        {"facebook.last_name", fb.lastName},
        {"facebook.name", std::string(fb.firstName) + " " + fb.lastName},
        {"facebook.email", fb.email},
        {"world.operator", m_backend->operatorBase()},
        {"world.backend_https", m_backend->apiBase(http::Scheme::Https)},
        {kOperatorKeySetting, m_keys.operatorKey},
    };
    for (const auto& [key, value] : m_realtime->appSettings()) out[key] = value;
    out["push.url"] = m_push->address();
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
