// Guessing a member's password against the app's embedded world: after five failures the login
// screen shows the back-end's refusal even for the right password, and five minutes of the
// virtual clock the app and its world share later the member signs in.
#include <QTemporaryDir>

#include "member_road.h"

using nlohmann::json;

TEST(SignInLimitsScenario, TheLoginScreenShowsTheRefusalUntilFiveMinutesHavePassed) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    for (int i = 0; i < 5; ++i) {
        const json answer =
            road::backendCall(app, "memberlogin", {{"username", "demo"}, {"password", "guess"}});
        ASSERT_EQ(answer.value("Status", ""), "fail") << answer.dump();
    }
    ASSERT_NO_FATAL_FAILURE(road::enterCredentials(app, "demo", "demo1234"));
    const std::string refusal = "Too many failed attempts. Please try again in 5 min.";
    ASSERT_GE(road::waitFor(app, refusal, 5000), 0) << app.send({{"cmd", "texts"}}).dump();
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ตกลง"}})["ok"], true);  // "OK"
    EXPECT_EQ(app.send({{"cmd", "scene"}})["scene"], "login");

    road::advance(app, 5 * 60 * 1000);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}})["ok"], true);  // "Sign in"
    EXPECT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 10000}})["ok"], true)
        << app.send({{"cmd", "texts"}}).dump();
}
