// The addresses of a world's services and what an app needs to reach them, from their origins:
// header-only, the same for the services that answer there and for the settings that name them
// before any service runs.
#pragma once
#include <map>
#include <optional>
#include <string>

namespace sim {

// The back-end's API, ending in "/apis/", and its operator endpoints, ending in "/operator/".
inline std::string backendApiBase(const std::string& origin) { return origin + "/apis/"; }
inline std::string backendOperatorBase(const std::string& origin) { return origin + "/operator/"; }
// The card gateway's public home page; its origin is the token host (the app adds "/tokens").
inline std::string gatewayWebsite(const std::string& tokenHost) { return tokenHost + "/"; }
// The address the app polls for push notifications.
inline std::string pushAddress(const std::string& origin) { return origin + "/push"; }
// What an app needs to reach a real-time service: "pubnub.origin", "pubnub.publish_key",
// "pubnub.subscribe_key" and, when it asks for one, "pubnub.auth_key". Never a secret key.
inline std::map<std::string, std::string> realtimeAppSettings(const std::string& origin,
                                                              const std::string& publishKey,
                                                              const std::string& subscribeKey,
                                                              const std::optional<std::string>& authKey) {
    std::map<std::string, std::string> settings{{"pubnub.origin", origin},
                                                {"pubnub.publish_key", publishKey},
                                                {"pubnub.subscribe_key", subscribeKey}};
    if (authKey) settings["pubnub.auth_key"] = *authKey;
    return settings;
}

}  // namespace sim
