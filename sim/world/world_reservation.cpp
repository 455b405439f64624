// The reservation's steps and the settings it names: every address comes from a held port.
#include "sim/world/world_reservation.h"
#include "sim/backend/seed.h"
#include "sim/http/held_ports.h"
#include "sim/http/origin.h"
#include "sim/util/private_files.h"
#include "sim/world/world_addresses.h"
#include "sim/world/world_tls.h"

namespace sim {
namespace {

constexpr const char* kSupportPhone = "02-555-0142";

}  // namespace

// The ports stay held in this process after the return, so whoever takes the reservation must have
// them released, as World does. The keys are not written here.
std::optional<WorldReservation> reserveWorld(WorldOptions options, QString* error) {
    if (!makePrivateFolder(options.dataDir)) {
        if (error) *error = "cannot create the data folder " + options.dataDir;
        return std::nullopt;
    }
    WorldReservation reserved{.options = options};
    reserved.keys = loadOrMakeKeys(options.dataDir, reserved.keysMade);
    // The order is that of WorldPorts' fields; all are quint16, so two swapped ones would still
    // compile.
    const WorldPorts wanted =
        portsToUse(options.dataDir, {options.backendPort, options.gatewayPort, options.realtimePort,
                                     options.pushPort, options.backendTlsPort, options.gatewayTlsPort});
    for (auto port : kPortsInOrder) {
        // 0 asks for any free port, and the number really held comes back, so settings() can name
        // it.
        reserved.ports.*port = http::holdLoopbackPort(wanted.*port);
        if (reserved.ports.*port == 0) {
            if (error) *error = "cannot listen on port " + QString::number(wanted.*port);
            // If the third port fails, the first two are released with their numbers and the other
            // four entries are still 0.
            releaseHeldPorts(reserved.ports);
            return std::nullopt;
        }
    }
    return reserved;
}

void releaseHeldPorts(const WorldPorts& ports) {
    for (auto port : kPortsInOrder) http::releaseHeldPort(ports.*port);
}

// Uses the options, keys and held ports only, so the answer is known before a service runs and the
// same after.
nlohmann::json WorldReservation::settings() const {
    using http::loopbackOrigin, http::Scheme;
    const auto& fb = backend::kSeedFacebookMember;
    const std::string backendOrigin = loopbackOrigin(Scheme::Http, ports.backend);
    const std::string api = backendApiBase(backendOrigin);
    // The token host and the website both follow this choice; the back-end's own addresses stay on
    // HTTP, with the HTTPS one apart in "world.backend_https".
    const std::string tokenHost = options.cardsOverHttps ? loopbackOrigin(Scheme::Https, ports.gatewayTls)
                                                         : loopbackOrigin(Scheme::Http, ports.gateway);
    // A list of pairs that each begin with a string becomes a JSON object; one entry of another
    // shape would make it an array.
    nlohmann::json out = {
        {"app.build_mode", "dev"},
        {"backend.url_pro", api},
        {"backend.url_dev", api},
        {"backend.auth_key", keys.authKey},
        {"gateway.token_host", tokenHost},
        {"gateway.public_key_test", keys.publicKeyTest},
        {"gateway.public_key_live", keys.publicKeyLive},
        {"gateway.website", gatewayWebsite(tokenHost)},
        {"gateway.ca_file", authorityFileIn(options.dataDir).toStdString()},
        {"support.phone", kSupportPhone},
        // The identity the app's Facebook stand-in signs in with: the seeded Facebook member.
        {"facebook.id", fb.id},
        {"facebook.first_name", fb.firstName},
        {"facebook.last_name", fb.lastName},
        {"facebook.name", std::string(fb.firstName) + " " + fb.lastName},
        {"facebook.email", fb.email},
        {"world.operator", backendOperatorBase(backendOrigin)},
        {"world.backend_https", backendApiBase(loopbackOrigin(Scheme::Https, ports.backendTls))},
        {kOperatorKeySetting, keys.operatorKey},
        {"push.url", pushAddress(loopbackOrigin(Scheme::Http, ports.push))},
    };
    // The app gets the `auth` token, never a secret key: anyone holding the app could sign with it.
    const auto realtime = realtimeAppSettings(loopbackOrigin(Scheme::Http, ports.realtime), keys.publishKey,
                                              keys.subscribeKey, keys.realtimeAuthKey);
    // Same flat "section.key" names, which settingsIni() sorts into sections.
    for (const auto& [key, value] : realtime) out[key] = value;
    return out;
}

}  // namespace sim
