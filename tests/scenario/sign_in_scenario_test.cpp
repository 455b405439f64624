// Signing in as the seeded member through the login screen, against the app's embedded world.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app_process.h"

using nlohmann::json;

// Signs in through the visible login screen, landing to login to home, instead of using a shared
// helper. Each tap follows a wait for its scene, and at the end the app's state must hold the
// member and a matching session token.
TEST(SignInScenario, TheDemoMemberSignsInThroughTheLoginScreenAndReachesHome) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "Login with Email"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "login"}, {"timeout_ms", 2000}})["ok"], true);

    auto fields = app.send({{"cmd", "fields"}})["fields"];
    ASSERT_EQ(fields.size(), 2u) << fields.dump();
    for (const auto& field : fields) {
        // The secure flag decides which text a field gets, so the order in which the fields are
        // listed does not matter.
        const char* text = field["secure"] == true ? "demo1234" : "demo";
        ASSERT_EQ(app.send({{"cmd", "type"}, {"field", field["id"]}, {"text", text}})["ok"], true);
    }
    // "signin" in Thai, the language of a first start
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}})["ok"], true);
    auto home = app.send({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 10000}});
    // Home needs the sign-in to succeed, so a failure prints the app's console along with the
    // answer.
    ASSERT_EQ(home["ok"], true) << home.dump() << app.send({{"cmd", "console"}}).dump();

    auto userInfo = app.send({{"cmd", "state"}, {"field", "userInfo"}})["value"];
    EXPECT_EQ(userInfo["username"], "demo");
    // The default makes a missing token fail just like an empty one.
    EXPECT_FALSE(userInfo.value("member_token", "").empty());
    EXPECT_TRUE(userInfo.contains("mem_id"));
    auto token = app.send({{"cmd", "state"}, {"field", "session_token"}})["value"];
    // The session runs on the very token the sign-in returned.
    EXPECT_EQ(token, userInfo["member_token"]);
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
    EXPECT_TRUE(app.process().waitForFinished(10000));
}
