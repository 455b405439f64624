// The app's settings from an INI file (or from the embedded world): every value the app must
// not carry in its source.
#pragma once
#include <map>
#include <optional>
#include <string>

namespace app {

struct Settings {
    std::string buildMode = "pro";                                   // [app] build_mode
    std::string backendUrlPro, backendUrlDev, backendAuthKey;        // [backend]
    std::string pubnubOrigin, pubnubPublishKey, pubnubSubscribeKey;  // [pubnub]
    std::string pubnubSecretKey, pubnubAuthKey;                      // optional
    std::string gatewayTokenHost, gatewayPublicKeyLive, gatewayPublicKeyTest, gatewayWebsite;
    std::string gatewayCaFile;  // optional: a PEM file of an authority trusted besides the system's
    std::string oneSignalIos, oneSignalAndroid;  // [push]
    std::string supportPhone;                    // [support]
    // Every "section.key" read, for sections later modules add.
    std::map<std::string, std::string> all;
};

// Parses INI text ("[section]", "key = value", ";" or "#" comments). On a malformed line or a
// missing or malformed required value, `error` names the key (or line) and nothing is returned.
std::optional<Settings> parseSettings(const std::string& iniText, std::string& error);
// The same from flattened "section.key" values (the embedded world's settings).
std::optional<Settings> settingsFromValues(const std::map<std::string, std::string>& values,
                                           std::string& error);
// Reads and parses a file; a file that cannot be read is an error naming it.
std::optional<Settings> loadSettingsFile(const std::string& path, std::string& error);

}  // namespace app
