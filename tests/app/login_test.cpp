// The login screen: its checks, the sign-in answers with the entries hidden under every popup,
// the forgot-password box and request, the background tap, and the links.
#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace app {

namespace {

// Drives the login screen as a user would, by tapping labels and typing into named fields, then
// checks the popups, the requests sent and what was stored. Each test starts on the login scene,
// reached through the landing screen. Time moves only when a test advances the runtime, so a
// delayed answer can be caught before and after it lands. An answer has to be given before the tap
// that sends its request; without one, the request ends as a network error. The entries must be
// hidden while a popup or the reset box is open and come back once it closes.
class LoginTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        launch();
        ASSERT_TRUE(tap("Login with Email"));
        runtime->advance(kSceneChangeMs);
        ASSERT_EQ(scene(), "login");
    }
    // Not the opposite of entriesHidden: with one entry visible and the other not, both return
    // false, so a half-done change fails either check. Both need the fields to exist, since
    // field() gives null once the screen is gone.
    bool entriesShown() const {
        return field("login-username")->effectivelyVisible() && field("login-password")->effectivelyVisible();
    }
    bool entriesHidden() const {
        return !field("login-username")->effectivelyVisible() &&
               !field("login-password")->effectivelyVisible();
    }
    // A failed ASSERT here leaves this helper but not the test that called it; the test goes on
    // and still ends as failed.
    void typeCredentials(const std::string& username, const std::string& password) {
        ASSERT_TRUE(type("login-username", username));
        ASSERT_TRUE(type("login-password", password));
    }
    void tapSignIn() { ASSERT_TRUE(tap(dict("signin"))); }
    // The 350 ms let the box finish appearing before its title is looked for.
    void openResetBox() {
        ASSERT_TRUE(tap(dict("fgpassword") + " ?"));
        runtime->advance(350);
        ASSERT_TRUE(shows(dict("reset_your_password")));
    }
    // A button of the reset box; the box then fades out.
    void tapResetBox(const std::string& key) {
        ASSERT_TRUE(tap(dict(key)));
        runtime->advance(350);
    }
    static constexpr double kWallpaperX = 10, kWallpaperY = 10;  // a corner outside the panel
};

// The record is wrapped in a list of one, the shape in which a successful sign-in arrives.
nlohmann::json loginSuccess(const nlohmann::json& record) {
    return {{"Status", "success"}, {"Message", "OK"}, {"ResultValues", nlohmann::json::array({record})}};
}

}  // namespace

TEST_F(LoginTest, EmptyEntriesAskForWhatIsMissingWhileTheEntriesAreHidden) {
    struct Case {
        const char *username, *password, *asks;
    };
    // The username is checked first, so with both entries empty just that one is asked for.
    for (const Case& c : {Case{"", "", "non_username"}, Case{"ploy", "", "non_password"},
                          Case{"", "secret1", "non_username"}}) {
        SCOPED_TRACE(std::string(c.username) + " / " + c.password);
        // Typing has to replace the old text: the third case needs the ploy of the second one
        // gone.
        typeCredentials(c.username, c.password);
        tapSignIn();
        EXPECT_EQ(popupTexts(), (std::vector<std::string>{"FROTHLY", dict(c.asks), dict("ok")}));
        EXPECT_TRUE(entriesHidden());
        ASSERT_TRUE(tap(dict("ok")));
        EXPECT_TRUE(popupTexts().empty());
        EXPECT_TRUE(entriesShown());
    }
    // Checked after all three rounds: an incomplete form is stopped before any request.
    EXPECT_TRUE(sentTo("memberlogin").empty());
}

TEST_F(LoginTest, ASignInKeepsTheCredentialsAndTheNextStartSignsInWithThem) {
    const nlohmann::json record = {
        {"member_token", "T1"}, {"member_type", 3}, {"mem_id", 7}, {"mem_type", 3}};
    answer("memberlogin", loginSuccess(record));
    typeCredentials("ploy", "secret1");
    tapSignIn();
    runtime->advance(50);
    auto sent = sentTo("memberlogin");
    ASSERT_EQ(sent.size(), 1u);
    // The whole map is compared, so an extra field fails the test as much as a missing one. The
    // type is 1 here, for a sign-in typed by hand, although the record's member_type is 3.
    EXPECT_EQ(sent[0], (std::map<std::string, std::string>{{"username", "ploy"},
                                                           {"password", "secret1"},
                                                           {"osmobile", "ios"},
                                                           {"version", "1.0.300"},
                                                           {"source", "app"},
                                                           {"type", "1"},
                                                           {"pushid", "local-test-device"}}));
    EXPECT_EQ(db().GET_DATA("member_token"), "T1");
    // The number 3 from the record is kept as text.
    EXPECT_EQ(db().GET_DATA("member_type"), "3");
    EXPECT_EQ(db().GET_DATA("member_username"), "ploy");
    // The password goes to the secure store, while the token, type and username go to the
    // database.
    EXPECT_EQ(secure.read("member_pass"), "secret1");
    EXPECT_EQ(myapp.session_token, "T1");
    EXPECT_EQ(myapp.userInfo, record);
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "homepage");

    // A second launch over the same stored data. The request log begins anew, which is why a
    // single request is expected below, and the answer has to be given again.
    stop();
    start();
    answer("memberlogin", loginSuccess(record));
    toLanding();
    runtime->advance(50);
    auto again = sentTo("memberlogin");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["username"], "ploy");
    EXPECT_EQ(again[0]["password"], "secret1");
    // Nothing was typed this time: the name and password come from storage, and the type is now 3,
    // as stored by the first sign-in.
    EXPECT_EQ(again[0]["type"], "3");
}

TEST_F(LoginTest, AMemberWhoseBackEndLanguageDiffersIsToldTheAppsLanguageBeforeHome) {
    const nlohmann::json record = {{"member_token", "T1"}, {"member_type", 1}, {"mem_id", 7}, {"lang", "en"}};
    answer("memberlogin", loginSuccess(record));
    typeCredentials("ploy", "secret1");
    tapSignIn();
    runtime->advance(50);
    auto told = sentTo("inputlanguage");
    ASSERT_EQ(told.size(), 1u);
    // The app's own language is sent, not the en of the record. The id and token that go with it
    // are those just received, with the number 7 turned into text.
    EXPECT_EQ(told[0]["lang"], "th");
    EXPECT_EQ(told[0]["mem_id"], "7");
    EXPECT_EQ(told[0]["mem_token"], "T1");
}

TEST_F(LoginTest, AMemberOfTheAppsLanguageIsNotToldIt) {
    answer("memberlogin",
           loginSuccess({{"member_token", "T1"}, {"member_type", 1}, {"mem_id", 7}, {"lang", "th"}}));
    typeCredentials("ploy", "secret1");
    tapSignIn();
    // Waiting until home is reached gives a late language request time to appear before its
    // absence is checked.
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "homepage");
    EXPECT_TRUE(sentTo("inputlanguage").empty());
}

TEST_F(LoginTest, ARefusalOrNoNetworkShowsASorryPopupOverTheHiddenEntries) {
    struct Case {
        const char* name;
        bool network;       // no answer at all
        const char* shown;  // the popup's content
    };
    for (const Case& c :
         {Case{"refused", false, "Incorrect username or password."}, Case{"no network", true, ""}}) {
        SCOPED_TRACE(c.name);
        // The second round gives no answer, and the one from the first is used up by then, so the
        // request fails as it would offline.
        if (!c.network) answer("memberlogin", {{"Status", "fail"}, {"Message", c.shown}});
        typeCredentials("ploy", "wrong1");
        tapSignIn();
        runtime->advance(50);
        // Without a network a system alert comes first and has to be answered before the popup is
        // examined.
        if (c.network) {
            ASSERT_EQ(alerts().size(), 1u);
            EXPECT_EQ(alerts()[0].message, dict("network_error"));
            ASSERT_TRUE(answerAlert(1));
        }
        EXPECT_TRUE(alerts().empty());
        std::vector<std::string> expected{dict("sorry"), dict("ok")};
        // The server's message goes between the title and the button. With no network there is
        // none, so the popup holds just those two.
        if (*c.shown) expected.insert(expected.begin() + 1, c.shown);
        EXPECT_EQ(popupTexts(), expected);
        EXPECT_TRUE(entriesHidden());
        ASSERT_TRUE(tap(dict("ok")));
        EXPECT_TRUE(entriesShown());
        // The typed text survives the hiding, so the user can correct it instead of starting over.
        EXPECT_EQ(field("login-username")->text(), "ploy");
        EXPECT_EQ(field("login-password")->text(), "wrong1");
        EXPECT_EQ(scene(), "login");
        EXPECT_FALSE(db().GET_DATA("member_token"));
    }
}

TEST_F(LoginTest, ATapWhileASignInIsOutSendsNothingMore) {
    // The answer takes 500 ms, so the second tap at 200 ms falls while the request is still out,
    // and the later advance to 700 ms passes its arrival.
    answer("memberlogin", {{"Status", "fail"}, {"Message", "Incorrect username or password."}}, 500);
    typeCredentials("ploy", "wrong1");
    tapSignIn();
    runtime->advance(200);  // past the button's 150 ms press look
    tapSignIn();
    runtime->advance(500);
    EXPECT_EQ(sentTo("memberlogin").size(), 1u);
    auto popup = popupTexts();
    // A single ok button shows that one popup was opened, not two on top of each other.
    EXPECT_EQ(std::count(popup.begin(), popup.end(), dict("ok")), 1);
    ASSERT_TRUE(tap(dict("ok")));
    EXPECT_TRUE(entriesShown());
}

TEST_F(LoginTest, ClosingTheResetBoxWithoutAUsernameBringsTheEntriesBack) {
    openResetBox();
    EXPECT_TRUE(entriesHidden());
    tapResetBox("cancel");
    EXPECT_TRUE(entriesShown());
    EXPECT_TRUE(alerts().empty());

    openResetBox();
    EXPECT_TRUE(entriesHidden());
    tapResetBox("confirm");
    EXPECT_TRUE(entriesShown());
    // Confirming without a name closes the box like cancel does but adds an alert, and no request
    // goes out.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, dict("sorry"));
    EXPECT_EQ(alerts()[0].message, dict("enter_your_register_username"));
    EXPECT_TRUE(sentTo("forgotpassword").empty());
}

TEST_F(LoginTest, AResetRequestIsAnsweredOnlyWhenItSucceeds) {
    struct Case {
        const char* status;
        bool tells;
    };
    for (const Case& c : {Case{"success", true}, Case{"fail", false}}) {
        SCOPED_TRACE(c.status);
        answer(
            "forgotpassword",
            {{"Status", c.status}, {"Message", "from the server"}, {"ResultValues", nlohmann::json::array()}},
            1000);
        openResetBox();
        // This is the field inside the reset box; the one on the login screen is named
        // login-username.
        ASSERT_TRUE(type("username", "ploy"));
        tapResetBox("confirm");
        EXPECT_TRUE(entriesShown());  // at once, before the answer
        EXPECT_TRUE(runtime->natives().activityIndicator());
        // 350 ms passed while the box faded, so this reaches 1050 ms, just beyond the answer at
        // 1000.
        runtime->advance(700);
        EXPECT_FALSE(runtime->natives().activityIndicator());
        // A refused reset is silent: the indicator goes away, but neither an alert nor the
        // server's message is shown.
        ASSERT_EQ(alerts().size(), c.tells ? 1u : 0u);
        if (c.tells) {
            EXPECT_EQ(alerts()[0].title, dict("success"));
            EXPECT_EQ(alerts()[0].message, dict("new_password_will_be_send_to_your_email"));
            // Closed here so that the next round starts with no alert and its count of 0 means
            // something.
            ASSERT_TRUE(answerAlert(1));
        }
    }
    auto sent = sentTo("forgotpassword");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["username"], "ploy");
}

TEST_F(LoginTest, TheBackgroundClosesTheKeyboardAndAResetAnswerIsHandledAfterATapOnIt) {
    ASSERT_TRUE(type("login-username", "ploy"));
    ASSERT_EQ(runtime->natives().keyboardFocus(), field("login-username"));
    tapAt(kWallpaperX, kWallpaperY);
    EXPECT_EQ(runtime->natives().keyboardFocus(), nullptr);

    // A slow back-end: the background still takes the tap while the indicator shows.
    answer("forgotpassword", {{"Status", "success"}, {"ResultValues", nlohmann::json::array()}}, 20000);
    openResetBox();
    ASSERT_TRUE(type("username", "ploy"));
    tapResetBox("confirm");
    runtime->advance(100);
    ASSERT_TRUE(runtime->natives().activityIndicator());
    tapAt(kWallpaperX, kWallpaperY);
    // The tap takes the indicator away but does not cancel the request: the success alert still
    // comes when the answer arrives at 20 s.
    EXPECT_FALSE(runtime->natives().activityIndicator());
    EXPECT_TRUE(alerts().empty());
    runtime->advance(20000);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, dict("success"));
}

TEST_F(LoginTest, LeavingWhileASignInIsOutCancelsItAndItsAnswerChangesNothing) {
    answer("memberlogin", loginSuccess({{"member_id", 7}, {"member_type", 1}, {"member_token", "TOK"}}),
           2000);
    typeCredentials("ploy", "secret1");
    tapSignIn();
    runtime->advance(200);
    // Makes sure there is a request to cancel; otherwise the 0 further down would prove nothing.
    ASSERT_EQ(http->outstanding(), 1u);
    ASSERT_TRUE(tap(dict("back")));
    runtime->advance(kSceneChangeMs);
    ASSERT_EQ(scene(), "landing");
    EXPECT_EQ(http->outstanding(), 0u);  // cancelled when the screen hid, not left to run out

    runtime->advance(3000);  // past the time the answer was due
    EXPECT_EQ(scene(), "landing");
    // Neither the database nor the session has the token, so the late answer did not sign anyone
    // in behind the landing screen.
    EXPECT_FALSE(db().GET_DATA("member_token"));
    EXPECT_EQ(myapp.session_token, "");  // as start-up left it
    EXPECT_TRUE(popupTexts().empty());
}

TEST_F(LoginTest, BackAndSignUpLeadOnAndTakeTheEntriesAway) {
    ASSERT_TRUE(tap(dict("back")));
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "landing");
    // Null means that the entry was removed with its screen, not just hidden, so it cannot float
    // over the next one.
    EXPECT_EQ(field("login-username"), nullptr);

    ASSERT_TRUE(tap("Login with Email"));
    runtime->advance(kSceneChangeMs);
    ASSERT_TRUE(tap(dict("signup")));
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "register");
    EXPECT_EQ(field("login-username"), nullptr);
    EXPECT_EQ(field("login-password"), nullptr);
}

}  // namespace app
