// What every endpoint handler may reach: the database, the world's clock, the settings, the
// gateway's token vault, the mail outbox and the sign-in limits.
#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include "sim/http/http_server.h"
#include "sim/http/http_types.h"
#include "sim/util/secrets.h"

namespace sim {
class Clock;
namespace gateway {
class Vault;
}
namespace faults {
class FaultSwitch;
}
}  // namespace sim

namespace sim::backend {

class Database;
class Outbox;
class PasswordWork;
class SignInLimits;

struct BackendConfig {
    std::string authKey;
    std::string operatorKey;  // the operator endpoints' own; the app's authKey is refused there
    QString dataDir;          // holds the database file and the media folder
    HashStrength hashing = HashStrength::Interactive;
    int hashThreads = 2;  // 0 hashes on the request thread

    std::string minimumVersion;  // sign-ins from older apps get need_update = 1
    std::string iosPath = "https://apps.apple.com/th/app/frothly/id1480000300";
    std::string androidPath = "https://play.google.com/store/apps/details?id=com.kelvora.Frothly";
    std::string billerId = "010556300030100";      // operator's tax ID and suffix, for bill payments
    http::Scheme cardPages = http::Scheme::Https;  // where a card payment's pages are given
};

struct Context {
    Database& db;
    Clock& clock;
    const BackendConfig& config;
    gateway::Vault& vault;
    Outbox& outbox;
    SignInLimits& signInLimits;
    std::string apiBase;        // "http://127.0.0.1:PORT/apis/", known once the server listens
    std::string cardPagesBase;  // apiBase, or its HTTPS twin, for the pages of card payments
    // Operator endpoints that other parts of the world add (the machines' faults); nothing
    // when the path is not theirs.
    std::function<std::optional<http::Reply>(const http::Request&, const QString& path)> operatorExtension;
    // Whether the machine's controller is reachable and answering, as the machines' side of the
    // world knows it; nothing installed counts every machine as reachable.
    std::function<bool(int64_t assetId)> machineAnswers;
    PasswordWork* passwords = nullptr;  // the back-end's, set once it starts
    // Sends a push notification to a device by its push id; nothing is sent while unset.
    std::function<void(const std::string& pushId, const std::string& text, const nlohmann::json& data)>
        sendPush;
    faults::FaultSwitch* faults = nullptr;  // the faults its API requests meet; nothing: none

    int64_t now() const;                                          // whole seconds of the world's clock
    std::string mediaUrl(const std::string& relativePath) const;  // apiBase + "media/" + path
    // A stored picture: a path in the media folder, or an outside address kept as it is.
    std::string pictureUrl(const std::string& stored) const;
    QString mediaDir() const;  // dataDir + "/media"
};

}  // namespace sim::backend
