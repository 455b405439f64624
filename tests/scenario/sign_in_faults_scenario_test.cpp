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
        for (const auto& field : fields) EXPECT_EQ(field["text"], field["secure"] == true ? "demo1234" : "demo");
        app.clearFault("memberlogin");
    }
    ASSERT_TRUE(app.ok({{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}}));
    EXPECT_TRUE(app.ok({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 10000}})) << app.console();
}
