// What the real-time client needs to reach the service: origin, keys and who we are.
#pragma once
#include <map>
#include <optional>
#include <string>

namespace services {

struct RealtimeConfig {
    std::string origin = "https://ps.pndsn.com";  // scheme://host[:port], nothing after it
    std::string publishKey, subscribeKey;
    std::string secretKey;  // empty: requests go unsigned (a phone app should not carry one)
    std::string authKey;    // empty: no `auth` is sent
    std::string uuid;       // stable per install, at most 92 bytes
    std::string pnsdk = "Frothly-CPP/1.0";
};

// From "pubnub.origin", "pubnub.publish_key", "pubnub.subscribe_key" and the optional
// "pubnub.secret_key" and "pubnub.auth_key". The origin is a host (TLS) or an address with its
// scheme; plain http is accepted for a loopback host only. On a missing or malformed value
// `error` names the setting (never its value) and nothing is returned.
std::optional<RealtimeConfig> realtimeConfigFromSettings(const std::map<std::string, std::string>& settings,
                                                         std::string uuid, std::string pnsdk,
                                                         std::string& error);

}  // namespace services
