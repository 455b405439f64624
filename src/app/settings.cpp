// INI parsing and the checks of required settings.
#include "settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace app {

namespace {

// Only space, tab, CR and LF count as blank; a text of nothing else gives "". Dropping CR matters
// because loadSettingsFile reads in binary, so lines ending in CR LF still carry their "\r" here.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    // `e` is the index of the last kept character, hence the + 1: for " ab " b is 1 and e is 2, so
    // two characters are taken.
    return s.substr(b, e - b + 1);
}

bool isUrl(const std::string& v) { return v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0; }

// One row of the table that settingsFromValues walks. `field` is a pointer to member, so one loop
// can fill every listed string, and `expected` ends the error message when `valid` refuses a
// value.
struct Required {
    const char* key;
    std::string Settings::*field;
    bool (*valid)(const std::string&);
    const char* expected;
};

bool nonEmpty(const std::string& v) { return !v.empty(); }
// The lambda takes unsigned char because isalnum is undefined for negative values, which plain
// char can give for bytes above 127.
bool authKey(const std::string& v) {
    return v.size() == 38 && std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isalnum(c); });
}
bool httpUrl(const std::string& v) { return isUrl(v); }
bool buildModeValue(const std::string& v) { return v == "pro" || v == "dev"; }
bool baseUrl(const std::string& v) { return isUrl(v) && v.size() > 1 && v.back() == '/'; }
// Marks a row as optional: settingsFromValues compares `valid` with this function's address.
// Another function that accepts everything would leave its row required.
bool anyText(const std::string&) { return true; }

// Checked from top to bottom, and the first failure is the one reported. Optional rows have an
// empty `expected` because anyText never refuses a value.
const Required kFields[] = {
    {"app.build_mode", &Settings::buildMode, buildModeValue, "\"pro\" or \"dev\""},
    {"backend.url_pro", &Settings::backendUrlPro, baseUrl, "an http(s) address ending in \"/\""},
    {"backend.url_dev", &Settings::backendUrlDev, baseUrl, "an http(s) address ending in \"/\""},
    {"backend.auth_key", &Settings::backendAuthKey, authKey,
     "the back-end authorization key (38 letters and digits)"},
    {"support.phone", &Settings::supportPhone, nonEmpty, "the support telephone number"},
    {"pubnub.origin", &Settings::pubnubOrigin, nonEmpty, "the real-time service's address"},
    {"pubnub.publish_key", &Settings::pubnubPublishKey, nonEmpty, "the real-time publish key"},
    {"pubnub.subscribe_key", &Settings::pubnubSubscribeKey, nonEmpty, "the real-time subscribe key"},
    {"pubnub.secret_key", &Settings::pubnubSecretKey, anyText, ""},
    {"pubnub.auth_key", &Settings::pubnubAuthKey, anyText, ""},
    {"gateway.token_host", &Settings::gatewayTokenHost, httpUrl,
     "the card gateway's token address (http or https)"},
    {"gateway.public_key_live", &Settings::gatewayPublicKeyLive, nonEmpty, "the gateway's live public key"},
    {"gateway.public_key_test", &Settings::gatewayPublicKeyTest, nonEmpty, "the gateway's test public key"},
    {"gateway.website", &Settings::gatewayWebsite, httpUrl, "the gateway's web site (http or https)"},
    {"gateway.ca_file", &Settings::gatewayCaFile, anyText, ""},
    {"push.onesignal_ios", &Settings::oneSignalIos, anyText, ""},
    {"push.onesignal_android", &Settings::oneSignalAndroid, anyText, ""},
};

}  // namespace

// Reports an absent required key as "Missing" and a refused value as "Malformed"; a nonEmpty key
// present with no text is therefore malformed. `error` is left untouched on success.
std::optional<Settings> settingsFromValues(const std::map<std::string, std::string>& values,
                                           std::string& error) {
    Settings s;
    s.all = values;
    for (const auto& r : kFields) {
        auto it = values.find(r.key);
        bool required = r.valid != anyText;
        if (it == values.end()) {
            if (required) {
                error = std::string("Missing setting ") + r.key + ": expected " + r.expected;
                return std::nullopt;
            }
            // An absent optional key leaves its field at the struct's default, an empty string.
            continue;
        }
        if (!r.valid(it->second)) {
            error = std::string("Malformed setting ") + r.key + ": expected " + r.expected;
            return std::nullopt;
        }
        s.*(r.field) = it->second;
    }
    return s;
}

// `section` carries over from line to line until the next header. "[app]" followed by build_mode =
// "dev" stores "dev" under "app.build_mode". Comments are recognised only at the start of a line;
// a ";" after a value stays part of it.
std::optional<Settings> parseSettings(const std::string& iniText, std::string& error) {
    std::map<std::string, std::string> values;
    std::istringstream in(iniText);
    std::string line, section;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the file.
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t.front() == '[') {
            // The size test refuses "[]". "[ ]" passes but trims to an empty section, so a key
            // line under it is refused below.
            if (t.back() != ']' || t.size() < 3) {
                error = "Malformed section header on line " + std::to_string(number);
                return std::nullopt;
            }
            section = trim(t.substr(1, t.size() - 2));
            continue;
        }
        // Splits at the first "=", so a value may itself contain "=".
        auto eq = t.find('=');
        if (eq == std::string::npos || section.empty()) {
            error = "Malformed line " + std::to_string(number) + " (expected key = value in a [section])";
            return std::nullopt;
        }
        std::string key = trim(t.substr(0, eq)), value = trim(t.substr(eq + 1));
        // Quotes go after trimming, so spaces inside them survive. A lone quote mark is both front
        // and back; the size test leaves it as it is.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (key.empty()) {
            error = "Malformed line " + std::to_string(number) + " (empty key)";
            return std::nullopt;
        }
        // A key repeated in the same section replaces the earlier value.
        values[section + "." + key] = value;
    }
    return settingsFromValues(values, error);
}

std::optional<Settings> loadSettingsFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "Cannot read the configuration file " + path;
        return std::nullopt;
    }
    std::stringstream text;
    // An empty file yields "", which parses to no values and fails at the first required row,
    // app.build_mode.
    text << file.rdbuf();
    auto s = parseSettings(text.str(), error);
    if (!s) error = path + ": " + error;
    return s;
}

}  // namespace app
