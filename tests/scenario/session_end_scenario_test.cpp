// A member whose tokens the operator revokes: the app's next request signs it out cleanly, onto
// the welcome view with one alert and nothing left on, and the member signs in again.
#include "faulted_app.h"

using nlohmann::json;

namespace {

void revokeDemo(FaultedApp& app) {
    const auto [status, body] = app.operatorExchange("POST", "members/demo/revoke");
    ASSERT_EQ(status, 200) << body;
    EXPECT_GE(json::parse(body, nullptr, false).value("revoked", 0), 1) << body;
}

void expectSignedOutCleanly(FaultedApp& app) {
    ASSERT_TRUE(app.ok({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}})) << app.console();
    ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", 1000}}));
    const json open = app.alerts();
    ASSERT_EQ(open.size(), 1u) << open.dump();
    EXPECT_EQ(open[0]["title"], kSorry);
    EXPECT_EQ(open[0]["message"], kSessionEnded);
    EXPECT_FALSE(app.activityOn());
    EXPECT_TRUE(app.send({{"cmd", "state"}, {"field", "session_token"}})["value"].is_null());

    ASSERT_TRUE(app.ok({{"cmd", "answer"}, {"button", 1}}));
    ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", 5000}}));
    EXPECT_TRUE(app.alerts().empty()) << "the alert came back";
    EXPECT_EQ(app.scene(), "landing");
    EXPECT_TRUE(app.showsText("Login with Email"));  // the welcome view: nothing left to sign in with
}

}  // namespace

TEST(SessionEndScenario, ARevokedTokenSignsTheAppOutAtTheNextRequestAndTheMemberSignsInAgain) {
    FaultedApp app;
    app.signIn("demo", "demo1234");
    ASSERT_NO_FATAL_FAILURE(revokeDemo(app));
    ASSERT_TRUE(app.ok({{"cmd", "tap"}, {"name", "history"}}));  // the history reads the member
    ASSERT_NO_FATAL_FAILURE(expectSignedOutCleanly(app));

    app.signIn("demo", "demo1234");
    EXPECT_TRUE(app.alerts().empty());
    ASSERT_NO_FATAL_FAILURE(revokeDemo(app));
    ASSERT_TRUE(app.ok({{"cmd", "event"}, {"name", "resume"}}));  // the dashboard reloads
    ASSERT_NO_FATAL_FAILURE(expectSignedOutCleanly(app));

    app.signIn("demo", "demo1234");
    ASSERT_TRUE(app.ok({{"cmd", "tap"}, {"name", "scan"}}));  // the payment preview of ARI001
    ASSERT_TRUE(app.ok({{"cmd", "scan"}, {"text", "FROTHLY-ARI001"}}));
    ASSERT_TRUE(app.ok({{"cmd", "waitFor"}, {"text", "No. 001"}, {"timeout_ms", 3000}}));
    ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", 1000}}));  // the machine answers its ping
    ASSERT_NO_FATAL_FAILURE(revokeDemo(app));
    ASSERT_TRUE(app.ok({{"cmd", "tap"}, {"name", "preview-pay"}}));
    ASSERT_NO_FATAL_FAILURE(expectSignedOutCleanly(app));
    EXPECT_FALSE(app.showsNamed("previewAsset"));
    EXPECT_FALSE(app.send({{"cmd", "state"}, {"field", "popupShow"}})["value"].get<bool>());

    app.signIn("demo", "demo1234");
    EXPECT_GT(app.send({{"cmd", "state"}, {"field", "MemberInfo"}})["value"].value("wallet", json()).size(),
              0u);
}
