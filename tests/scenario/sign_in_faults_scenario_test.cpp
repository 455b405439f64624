// The sign-in screens under every back-end fault: what a member sees, that the app lives on with
// touches free, and that signing in works again once the fault is cleared.
#include "faulted_app.h"

using nlohmann::json;

TEST(SignInFaultsScenario, LoginShowsTheFrameAlertOnNoAnswerThenTheSorryPopupAndKeepsTheEntries) {
    FaultedApp app;
    app.openLogin();
    app.typeCredentials("demo", "demo1234");
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("memberlogin", fault.name);
        ASSERT_TRUE(app.ok({{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}}));  // "Sign in"
        ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", fault.waitMs}}));
        ASSERT_TRUE(app.alive());
        app.expectNetworkAlertIf(fault.network);
        app.closeSorryPopup();
        EXPECT_FALSE(app.activityOn());
        EXPECT_EQ(app.scene(), "login");
        const auto fields = app.send({{"cmd", "fields"}})["fields"];
        ASSERT_EQ(fields.size(), 2u);
        for (const auto& field : fields)
            EXPECT_EQ(field["text"], field["secure"] == true ? "demo1234" : "demo");
        app.clearFault("memberlogin");
    }
    ASSERT_TRUE(app.ok({{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}}));
    EXPECT_TRUE(app.ok({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 10000}})) << app.console();
}

TEST(SignInFaultsScenario, AutomaticSignInThatFailsShowsThePopupSignsOutLocallyAndShowsTheWelcomeView) {
    QTemporaryDir data;
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        {
            FaultedApp first(data.path());
            first.signIn("demo", "demo1234");
            first.quit();
        }
        FaultedApp app(data.path());
        // Without a keychain the password is not kept, and there is no automatic sign-in.
        if (app.console().find("Secure storage unavailable") != std::string::npos)
            GTEST_SKIP() << "no secure storage on this machine";
        app.setFault("memberlogin", fault.name);  // before the clock lets the landing screen ask
        ASSERT_TRUE(app.ok({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}}));
        ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", fault.waitMs}}));
        ASSERT_TRUE(app.alive());
        app.expectNetworkAlertIf(fault.network);
        app.closeSorryPopup();
        EXPECT_FALSE(app.activityOn());
        EXPECT_EQ(app.scene(), "landing");
        EXPECT_TRUE(app.showsText("Login with Email"));
        EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "session_token"}})["value"], nullptr);
        app.clearFault("memberlogin");
        if (&fault == &backendFaults().back()) {
            app.signIn("demo", "demo1234");
            EXPECT_EQ(app.scene(), "homepage");
        }
        app.quit();
    }
}
