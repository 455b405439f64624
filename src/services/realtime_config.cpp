// Reading the real-time settings; the origin's scheme decides TLS.
#include "services/realtime_config.h"

#include <QUrl>

namespace services {

namespace {

// Builds a RealtimeConfig from the settings map, or stops at the first bad value and describes it
// in `error`. The origin is checked first, then the two required keys, then the uuid. The origin
// is reduced to a form to which the client can directly append a path starting with "/".
constexpr size_t kMaxUuidBytes = 92;

// An absent key and an empty value look the same to the callers.
std::string valueOf(const std::map<std::string, std::string>& settings, const char* key) {
    auto found = settings.find(key);
    return found == settings.end() ? std::string() : found->second;
}

bool isLoopback(const QString& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

// "scheme://host[:port]" for a usable origin, or nothing.
std::optional<std::string> normalOrigin(std::string text) {
    if (text.empty()) return RealtimeConfig{}.origin;
    // Added before parsing, because "localhost:8080" alone would be read as a URL with the scheme
    // "localhost". It follows that a bare loopback host gets https; plain http has to be written
    // out.
    if (text.find("://") == std::string::npos) text = "https://" + text;
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    const bool secure = url.scheme() == "https";
    // A path, query or fragment would end up in front of the request path the client appends. A
    // lone "/" is let through and removed below.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment() || (url.path() != "" && url.path() != "/"))
        return std::nullopt;
    if (!secure && !(url.scheme() == "http" && isLoopback(url.host()))) return std::nullopt;
    return url.adjusted(QUrl::RemovePath).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

std::optional<RealtimeConfig> realtimeConfigFromSettings(const std::map<std::string, std::string>& settings,
                                                         std::string uuid, std::string pnsdk,
                                                         std::string& error) {
    RealtimeConfig config;
    auto origin = normalOrigin(valueOf(settings, "pubnub.origin"));
    if (!origin) {
        error =
            "Malformed setting pubnub.origin: expected a host, an https:// address, or an "
            "http:// address of this machine (127.0.0.1)";
        return std::nullopt;
    }
    config.origin = *origin;
    config.publishKey = valueOf(settings, "pubnub.publish_key");
    config.subscribeKey = valueOf(settings, "pubnub.subscribe_key");
    config.secretKey = valueOf(settings, "pubnub.secret_key");
    config.authKey = valueOf(settings, "pubnub.auth_key");
    // The pairs hold pointers into config, so the loop tests the stored values. With both keys
    // missing, the error names the publish key.
    for (auto [key, value] : {std::pair{"pubnub.publish_key", &config.publishKey},
                              std::pair{"pubnub.subscribe_key", &config.subscribeKey}}) {
        if (value->empty()) {
            error = std::string("Missing setting ") + key + ": the machine link needs it";
            return std::nullopt;
        }
    }
    if (uuid.empty() || uuid.size() > kMaxUuidBytes) {
        error = "The real-time client needs an id of 1 to 92 bytes for this install";
        return std::nullopt;
    }
    config.uuid = std::move(uuid);
    // An empty pnsdk leaves the default from the struct in place.
    if (!pnsdk.empty()) config.pnsdk = std::move(pnsdk);
    return config;
}

}  // namespace services
