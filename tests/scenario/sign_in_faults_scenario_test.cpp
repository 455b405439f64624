// The sign-in screens under every back-end fault: what a member sees, that the app lives on with
// touches free, and that signing in works again once the fault is cleared.
#include <map>

#include "faulted_app.h"

using nlohmann::json;

namespace {
constexpr const char* kSignedIn = "เข้าสู่ระบบสำเร็จ";
}  // namespace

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
        EXPECT_FALSE(app.showsText(kSignedIn));  // the message of a success that could not be read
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

namespace {

// The login screen's forgot-password link, the username typed into its box, and confirm.
void askForANewPassword(FaultedApp& app, const std::string& username) {
    ASSERT_TRUE(app.tapText("จำรหัสผ่านไม่ได้ ?"));  // "Forgot password ?"
    ASSERT_TRUE(app.advance(500));
    app.typeInto("username", username);
    ASSERT_TRUE(app.tap("ยืนยัน"));  // "Confirm"
}

}  // namespace

TEST(SignInFaultsScenario, ForgotPasswordThatCannotBeReadSaysNothingAndGivesTheEntriesBack) {
    FaultedApp app;
    app.openLogin();
    app.typeCredentials("demo", "demo1234");
    const std::vector<std::pair<std::string, std::string>> sent = {
        {"สำเร็จ", "เราได้ส่งรหัสผ่านใหม่ไปที่อีเมลของคุณแล้ว"}};
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("forgotpassword", fault.name);
        askForANewPassword(app, "demo");
        ASSERT_TRUE(app.advance(fault.waitMs));
        if (fault.is("wrong-types")) {
            app.expectAlerts(sent);  // its status came as it was
        } else {
            app.expectQuietFailure(fault);
        }
        EXPECT_FALSE(app.activityOn());
        EXPECT_EQ(app.scene(), "login");
        const json fields = app.send({{"cmd", "fields"}})["fields"];
        ASSERT_EQ(fields.size(), 2u) << fields.dump();  // the box has gone
        for (const auto& field : fields) {
            EXPECT_EQ(field["visible"], true) << field.dump();
            EXPECT_EQ(field["text"], field["secure"] == true ? "demo1234" : "demo");
        }
        app.clearFault("forgotpassword");
        askForANewPassword(app, "demo");
        ASSERT_TRUE(app.advance(3000));
        app.expectAlerts(sent);
        EXPECT_FALSE(app.activityOn());
    }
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
        app.setFault("memberlogin", fault.name);  // before the clock lets the landing screen ask
        ASSERT_TRUE(app.ok({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}}));
        // Without a keychain the password is not kept, and there is no automatic sign-in: the
        // store says so when the landing screen looks for the stored sign-in.
        if (app.console().find("Secure storage unavailable") != std::string::npos)
            GTEST_SKIP() << "no secure storage on this machine";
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

namespace {

// From the welcome view to the registration form, filled in for a new member of that name.
void fillRegistration(FaultedApp& app, const std::string& username) {
    app.openLogin();
    ASSERT_TRUE(app.tapText("ลงทะเบียน"));  // "Sign up"
    ASSERT_TRUE(app.waitForScene("register"));
    ASSERT_TRUE(app.advance(500));
    const std::map<std::string, std::string> values = {
        {"username", username},   {"firstName", "Ploy"},
        {"lastName", "Srisuk"},   {"email", username + "@example.test"},
        {"password", "ploy1234"}, {"confirmpass", "ploy1234"}};
    for (const auto& [name, text] : values) app.typeInto(name, text);
}

}  // namespace

TEST(SignInFaultsScenario, RegistrationThatCannotBeReadKeepsTheFormAndSaysNothingOfItsOwn) {
    FaultedApp app;
    int row = 0;
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        const std::string username = "newmember" + std::to_string(++row);
        fillRegistration(app, username);
        app.setFault("memberregister", fault.name);
        ASSERT_TRUE(app.tap("confirm"));
        ASSERT_TRUE(app.advance(fault.waitMs));
        app.expectQuietFailure(fault);
        EXPECT_EQ(app.scene(), "register");
        EXPECT_EQ(app.fieldText("username"), username);
        app.clearFault("memberregister");
        ASSERT_TRUE(app.tap("confirm"));
        ASSERT_TRUE(app.advance(3000));
        if (fault.served) {
            // The member was registered: the same form now meets a taken name, and the account
            // signs in.
            const json open = app.alerts();
            ASSERT_EQ(open.size(), 1u) << open.dump();
            EXPECT_EQ(open[0]["title"], kSorry);
            EXPECT_NE(open[0]["message"], "");
            ASSERT_TRUE(app.ok({{"cmd", "answer"}, {"button", 1}}));
            EXPECT_FALSE(app.activityOn());
            ASSERT_TRUE(app.tap("back"));
            ASSERT_TRUE(app.waitForScene("login"));
            app.signInHere(username, "ploy1234");
        }
        ASSERT_TRUE(app.waitForScene("homepage")) << app.console();
        ASSERT_TRUE(app.advance(3000));
        app.openMenuItem("logout");
    }
}

namespace {

bool facebookConsentOpen(FaultedApp& app) {
    const json open = app.alerts();
    return !open.empty() && open[0]["title"] == "Facebook";
}

// The welcome view's Facebook button; the service's consent comes first while it has no token.
void continueWithFacebook(FaultedApp& app) {
    ASSERT_TRUE(app.tapText("Login with Facebook"));
    ASSERT_TRUE(app.advance(100));
    if (facebookConsentOpen(app)) {
        ASSERT_TRUE(app.ok({{"cmd", "answer"}, {"button", 1}}));
    }
}

// A start whose store holds a Facebook sign-in: the service of a new run asks for consent first.
void startTheFacebookWay(FaultedApp& app) {
    ASSERT_TRUE(app.waitForScene("landing", 5000));
    for (int wait = 0; wait < 20 && !facebookConsentOpen(app); ++wait) ASSERT_TRUE(app.advance(100));
    ASSERT_TRUE(facebookConsentOpen(app)) << app.alerts().dump();
    ASSERT_TRUE(app.ok({{"cmd", "answer"}, {"button", 1}}));
}

}  // namespace

TEST(SignInFaultsScenario, FacebookSignInThatFailsKeepsTheWelcomeViewAndSaysOnlyWhatTheServerSaid) {
    FaultedApp app;
    ASSERT_TRUE(app.waitForScene("landing"));
    ASSERT_TRUE(app.advance(1000));
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("memberlogin", fault.name);
        continueWithFacebook(app);
        ASSERT_TRUE(app.advance(fault.waitMs));
        ASSERT_TRUE(app.alive());
        // A success whose records came retyped has no refusal to tell of.
        app.expectNetworkAlertIf(fault.network);
        EXPECT_FALSE(app.activityOn());
        EXPECT_EQ(app.scene(), "landing");
        EXPECT_TRUE(app.showsText("Login with Facebook"));
        app.clearFault("memberlogin");
    }
    continueWithFacebook(app);
    EXPECT_TRUE(app.waitForScene("homepage")) << app.console();
}

TEST(SignInFaultsScenario, FacebookAutomaticSignInThatFailsShowsTheWelcomeViewAndTheNextStartTriesAgain) {
    QTemporaryDir data;
    {
        FaultedApp first(data.path());
        ASSERT_TRUE(first.waitForScene("landing"));
        ASSERT_TRUE(first.advance(1000));
        continueWithFacebook(first);
        ASSERT_TRUE(first.waitForScene("homepage")) << first.console();
        ASSERT_TRUE(first.advance(3000));
        first.quit();
    }
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        {
            FaultedApp app(data.path());
            app.setFault("memberlogin", fault.name);
            startTheFacebookWay(app);
            ASSERT_TRUE(app.advance(fault.waitMs));
            app.expectQuietFailure(fault);
            EXPECT_EQ(app.scene(), "landing");
            EXPECT_TRUE(app.showsText("Login with Facebook"));
            app.clearFault("memberlogin");
            app.quit();
        }
        // The stored profile stays: the next start signs in the Facebook way.
        FaultedApp next(data.path());
        startTheFacebookWay(next);
        EXPECT_TRUE(next.waitForScene("homepage", 10000)) << next.console();
        ASSERT_TRUE(next.advance(3000));
        next.quit();
    }
}
