// The landing screen: automatic sign-in from the store (its answers and failures), the welcome
// view, Facebook sign-in from its button, the update prompt and the language choice.
#include <gtest/gtest.h>

#include <algorithm>

#include "screen_fixture.h"

namespace app {

namespace {

// The explicit json::array makes ResultValues a list of one record. Plain braces around a single
// json value can be taken as a copy of that value instead of a list.
nlohmann::json success(const nlohmann::json& record) {
    return {{"Status", "success"}, {"Message", "OK"}, {"ResultValues", nlohmann::json::array({record})}};
}

// The base record for a sign-in that succeeds. need_update is 0, so the flow goes on to the
// homepage; the update test sets it to 1 before it scripts the answer.
nlohmann::json loginRecord(const std::string& token) {
    return {{"member_token", token}, {"member_type", 1}, {"mem_id", 7}, {"mem_type", 1}, {"need_update", 0}};
}

class LandingTest : public ScreenFixture {
protected:
    // Checks the state a failed sign-in must leave behind, on disk, in memory and on the screen.
    // It uses EXPECT throughout, so one leftover key does not hide the others, and the key's name
    // is printed with the failure.
    void expectSignedOutLocally() {
        for (auto key : kSignInKeys) EXPECT_FALSE(db().GET_DATA(std::string(key))) << key;
        // An absent token and an empty one both count as signed out; the first test also guards
        // the dereference.
        EXPECT_FALSE(myapp.session_token && !myapp.session_token->empty());
        EXPECT_EQ(myapp.avatar, "avatar.jpg");
        EXPECT_TRUE(shows("Login with Email"));
    }
    // Signs in through the Facebook button and accepts the stand-in's consent dialog.
    void signInWithFacebook() {
        // An ASSERT in a helper returns from the helper alone, so the calling test still runs on
        // and reports its own failures after this one.
        ASSERT_TRUE(tap("Login with Facebook"));
        runtime->advance(50);
        ASSERT_EQ(alerts().size(), 1u);
        ASSERT_EQ(alerts()[0].title, "Facebook");
        ASSERT_TRUE(answerAlert(1));
        // The memberlogin request goes out during this wait, so a test has to script its answer
        // before it calls this helper.
        runtime->advance(100);
    }
    // The button is reached by position, x 160 and y 530, not by its text. A layout change that
    // moves it must be followed here.
    void tapLanguageButton() { tapAt(160, 570 - 40); }
};

}  // namespace

// Nothing is stored at a first start, so there is nothing to sign in with: the welcome view must
// appear and the list of sent requests must stay empty.
TEST_F(LandingTest, FirstStartShowsTheWelcomeViewWithoutACall) {
    launch();
    EXPECT_EQ(scene(), "landing");
    EXPECT_TRUE(shows("Login with Email"));
    EXPECT_TRUE(shows("Login with Facebook"));
    EXPECT_TRUE(http->sent().empty());
}

TEST_F(LandingTest, StoredCredentialsSignInAgainWithTheStoredMemberType) {
    // start and toLanding are separate steps because the automatic sign-in begins on the landing
    // screen. The stored keys and the scripted answer must both be in place before toLanding.
    start();
    storeSignIn("3");
    answer("memberlogin", success(loginRecord("NEWTOKEN")));
    toLanding();
    runtime->advance(50);
    auto sent = sentTo("memberlogin");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["username"], "ploy");
    EXPECT_EQ(sent[0]["password"], "secret1");
    // The stored type is "3" while the scripted record says 1, so this value can only have come
    // from the store.
    EXPECT_EQ(sent[0]["type"], "3");
    EXPECT_EQ(sent[0]["source"], "app");
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "homepage");
    // The new token must replace the old one in both places, the store for the next start and
    // myapp for the calls of this session.
    EXPECT_EQ(db().GET_DATA("member_token"), "NEWTOKEN");
    EXPECT_EQ(myapp.session_token, "NEWTOKEN");
    EXPECT_EQ(myapp.userInfo["mem_id"], 7);
}

TEST_F(LandingTest, WithoutAKeptPasswordTheWelcomeViewShowsAndLoginOffersTheUsername) {
    start();
    storeSignIn();
    db().DEL_DATA("member_pass");  // what a store without a reachable secret service keeps
    toLanding();
    runtime->advance(50);
    EXPECT_TRUE(sentTo("memberlogin").empty());
    EXPECT_TRUE(shows("Login with Email"));
    // The member is told nothing here; the one trace is the console line counted below.
    EXPECT_TRUE(popupTexts().empty());
    EXPECT_EQ(db().GET_DATA("member_username"), "ploy");
    auto lines = runtime->console().drain();
    // The count must be exactly 1, so a message repeated on each attempt would fail as well as a
    // missing one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("Automatic sign-in is off") != std::string::npos;
                            }),
              1);

    ASSERT_TRUE(tap("Login with Email"));
    runtime->advance(kSceneChangeMs);
    ASSERT_EQ(scene(), "login");
    auto username = runtime->natives().fields().front();
    // The username outlives the missing password and is offered again, so the member has just the
    // password left to type.
    EXPECT_EQ(username->text(), "ploy");
    EXPECT_FALSE(shows(dict("username")));  // its placeholder stays hidden under the text
}

TEST_F(LandingTest, AChangedPasswordGivesOneSorryPopupAndTheNextStartMakesNoCall) {
    start();
    storeSignIn();
    // A value outside the sign-in keys, stored so that the test can show that signing out removes
    // those keys and not the whole store.
    db().SET_DATA("fname", "Ploy");
    answer("memberlogin", {{"Status", "fail"}, {"Message", "Incorrect username or password."}});
    toLanding();
    runtime->advance(50);
    auto popup = popupTexts();
    // Counting instead of searching catches a second popup with the same text.
    EXPECT_EQ(std::count(popup.begin(), popup.end(), "Incorrect username or password."), 1);
    EXPECT_EQ(std::count(popup.begin(), popup.end(), dict("sorry")), 1);
    EXPECT_TRUE(alerts().empty());
    expectSignedOutLocally();
    EXPECT_EQ(db().GET_DATA("member_type"), "1");  // not a sign-in key
    EXPECT_EQ(db().GET_DATA("fname"), "Ploy");

    // The failed sign-in removed the credentials, so this start behaves like a first one. Had they
    // been kept, the rejected password would be sent again here.
    relaunch();
    EXPECT_TRUE(http->sent().empty());
    EXPECT_TRUE(shows("Login with Email"));
}

TEST_F(LandingTest, NoNetworkShowsTheNetworkAlertThenAnEmptyPopupAndSignsOutLocally) {
    start();
    storeSignIn();  // nothing scripted: the request fails as it does without a network
    toLanding();
    runtime->advance(50);
    // The alert comes from the failed request, and the popup checked below is a second, separate
    // message.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, dict("sorry"));
    EXPECT_EQ(alerts()[0].message, dict("network_error"));
    // The whole list is compared: a heading and a button, with no message line between them.
    EXPECT_EQ(popupTexts(), (std::vector<std::string>{dict("sorry"), dict("ok")}));
    expectSignedOutLocally();
}

TEST_F(LandingTest, AFacebookProfileWithoutEmailOrLastNameIsStoredAndSentEmpty) {
    launch({.facebook = {.id = "10001", .name = "Somchai", .firstName = "Somchai"}});
    answer("memberlogin", success(loginRecord("FBTOKEN")));
    signInWithFacebook();
    EXPECT_EQ(db().GET_DATA("facebook_id"), "10001");
    EXPECT_EQ(db().GET_DATA("fname"), "Somchai");
    // A missing key reads as no value, which differs from "", so these two checks prove that the
    // empty texts were really stored.
    EXPECT_EQ(db().GET_DATA("email"), "");
    EXPECT_EQ(db().GET_DATA("lname"), "");
    auto sent = sentTo("memberlogin");
    ASSERT_EQ(sent.size(), 1u);
    // A field that was left out is told apart from a field sent empty before the values are
    // compared.
    ASSERT_TRUE(sent[0].contains("fb_email"));
    ASSERT_TRUE(sent[0].contains("fb_lname"));
    EXPECT_EQ(sent[0]["fb_email"], "");
    EXPECT_EQ(sent[0]["fb_lname"], "");
    EXPECT_EQ(sent[0]["fb_fname"], "Somchai");
    // Sign-in through the button sends type "2", whereas the automatic sign-in sends whatever type
    // the store holds.
    EXPECT_EQ(sent[0]["type"], "2");
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "homepage");
    EXPECT_EQ(db().GET_DATA("member_token"), "FBTOKEN");
}

// One platform with the link that must be opened on it.
struct UpdateCase {
    const char* platform;
    const char* opens;
};
// GoogleTest finds this overload through the namespace of UpdateCase, so it must stay in the same
// one. Without it a failing case is printed as raw bytes.
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.platform; }

// LandingTest already derives from testing::Test, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class UpdatePrompt : public LandingTest, public ::testing::WithParamInterface<UpdateCase> {};

// The answer carries both store links in each run, so the link that opens shows that the platform
// made the choice. The token in the same answer must not be kept.
TEST_P(UpdatePrompt, OkOpensThePlatformsStoreLinkAndLeavesTheMemberSignedOut) {
    launch({.platform = GetParam().platform,
            .simulator = false,
            .facebook = {.id = "10001", .name = "Somchai", .email = "somchai@example.th"}});
    auto record = loginRecord("FBTOKEN");
    record["need_update"] = 1;
    record["android_path"] = "market://details?id=frothly";
    record["ios_path"] = "itms-apps://frothly";
    answer("memberlogin", success(record));
    signInWithFacebook();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, dict("warning"));
    EXPECT_EQ(alerts()[0].message, dict("please_update_version"));
    ASSERT_TRUE(answerAlert(1));
    EXPECT_EQ(runtime->natives().openedUrls(), std::vector<std::string>{GetParam().opens});
    // A full scene change is waited out, so a late move to the homepage would be noticed.
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "landing");
    EXPECT_FALSE(db().GET_DATA("member_token"));
}

INSTANTIATE_TEST_SUITE_P(Platforms, UpdatePrompt,
                         ::testing::Values(UpdateCase{"android", "market://details?id=frothly"},
                                           UpdateCase{"ios", "itms-apps://frothly"}));

TEST_F(LandingTest, EnglishOnTheWelcomeViewRedrawsItInEnglishAndIsKept) {
    launch();
    // Taken before the language changes, so that a scene built anew can be told from the old one
    // with changed texts.
    auto before = runtime->scenes().scene("landing");
    tapLanguageButton();
    ASSERT_TRUE(shows("เลือกภาษา"));
    ASSERT_TRUE(tap(dict("english")));
    // The two changes take 600 ms together, which leaves 200 ms to spare.
    runtime->advance(800);  // to tempScene and back, 300 ms each way
    EXPECT_EQ(scene(), "landing");
    EXPECT_NE(runtime->scenes().scene("landing"), before);  // built anew
    EXPECT_EQ(db().GET_DATA("lang"), "en");
    EXPECT_TRUE(shows("Login with Email"));
    // The chooser's own title shows the language in use: it was Thai at the first tap and must be
    // English now.
    tapLanguageButton();
    EXPECT_TRUE(shows("Choose your language"));

    // The new start has to take the language from the store, not from memory.
    relaunch();
    EXPECT_EQ(myapp.lang, "en");
    EXPECT_EQ(db().GET_DATA("lang"), "en");
}

}  // namespace app
