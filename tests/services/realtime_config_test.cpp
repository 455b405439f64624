// Real-time settings: the origin decides TLS (plain http only to this machine), the keys the
// link cannot work without, and errors that name a setting but never show its value.
#include <gtest/gtest.h>

#include "services/realtime_config.h"

namespace services {
namespace {

// Runs realtimeConfigFromSettings over hand-made settings maps and checks either the config it
// returns or the refusal and its error text. settingsWith builds a map with three keys filled in
// and only the origin left to the caller, so a refused origin case can be put down to the origin.
// A test that needs a gap erases one entry from its own copy of that map.
std::map<std::string, std::string> settingsWith(const std::string& origin) {
    return {{"pubnub.origin", origin},
            {"pubnub.publish_key", "pub-k"},
            {"pubnub.subscribe_key", "sub-k"},
            {"pubnub.auth_key", "tok-k"}};
}

TEST(RealtimeConfig, OriginSchemeDecidesTlsAndPlainHttpStaysOnThisMachine) {
    struct Case {
        const char* origin;
        const char* expected;  // nullptr: refused
    };
    const Case cases[] = {
        {"", "https://ps.pndsn.com"},
        {"ps.pndsn.com", "https://ps.pndsn.com"},
        {"https://ps.pndsn.com/", "https://ps.pndsn.com"},
        {"https://rt.example.test:8443", "https://rt.example.test:8443"},
        {"http://127.0.0.1:40123", "http://127.0.0.1:40123"},
        {"http://localhost:40123", "http://localhost:40123"},
        {"http://ps.pndsn.com", nullptr},
        {"ftp://127.0.0.1", nullptr},
        {"https://user:pw@ps.pndsn.com", nullptr},
        {"https://ps.pndsn.com/v2?x=1", nullptr},
    };
    for (const Case& c : cases) {
        // A new string for each case: text left by an earlier refusal would otherwise satisfy the
        // search for the setting's name.
        std::string error;
        const auto config = realtimeConfigFromSettings(settingsWith(c.origin), "install-1", "", error);
        if (!c.expected) {
            EXPECT_FALSE(config) << c.origin;
            EXPECT_NE(error.find("pubnub.origin"), std::string::npos) << c.origin;
            continue;
        }
        // Stops the test here on a refusal, since the lines below dereference config.
        ASSERT_TRUE(config) << c.origin << ": " << error;
        EXPECT_EQ(config->origin, c.expected);
        EXPECT_EQ(config->authKey, "tok-k");
        // settingsWith sets no secret key, so a missing one leaves the field empty and does not
        // refuse the config.
        EXPECT_TRUE(config->secretKey.empty());
    }
}

TEST(RealtimeConfig, MissingKeyOrIdIsNamedWithoutShowingAnyValue) {
    auto settings = settingsWith("");
    settings.erase("pubnub.subscribe_key");
    std::string error;
    EXPECT_FALSE(realtimeConfigFromSettings(settings, "install-1", "", error));
    EXPECT_NE(error.find("pubnub.subscribe_key"), std::string::npos);
    // No setting name contains "pub-k", so a hit could only be the publish key's value.
    EXPECT_EQ(error.find("pub-k"), std::string::npos);
    // An id of 93 characters is refused and the one of 92 below is accepted, which fixes the limit
    // at 92; an empty id is refused too.
    EXPECT_FALSE(realtimeConfigFromSettings(settingsWith(""), std::string(93, 'u'), "", error));
    EXPECT_FALSE(realtimeConfigFromSettings(settingsWith(""), "", "", error));
    const auto config =
        realtimeConfigFromSettings(settingsWith(""), std::string(92, 'u'), "Frothly-CPP/1.0.300", error);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->pnsdk, "Frothly-CPP/1.0.300");
}

}  // namespace
}  // namespace services
