// Mutated sign-in, password reset and registration answers: the member stays on the screen with
// the stored credentials untouched, or is signed in with the token the answer held.
#include "fuzz_fixture.h"

#include "lib_language.h"

namespace app {

namespace {

// Sends mutated copies of recorded answers to the sign-in, password reset and registration
// requests, and checks where each leaves the screen and the stored token. A round walks the
// screens until the request goes out, advances the runtime so the answer is handled, then reads
// the scene. Reaching the homepage counts as signed in, and the stored token must then equal the
// one in fuzzedBody. Rounds share one launched app, so each must undo what the one before left
// behind: the scene, the token and open popups.
class SignInFuzzTest : public FuzzFixture {
protected:
    void SetUp() override {
        FuzzFixture::SetUp();
        launchOnRecordings(
            {.facebook = {.id = "10158000000000001", .name = "Kanya Wongsawat", .firstName = "Kanya"}});
        // A marker in place of a real token: reading "KEPT" after an answer shows that the answer
        // wrote nothing.
        db().SET_DATA("member_token", "KEPT");
    }
    void toLogin() {
        runtime->scenes().gotoScene("login", {});
        runtime->advance(kSceneChangeMs);
        ASSERT_EQ(scene(), "login");
    }
    // After a sign-in answer: still on the screen with the old token, or on the way home with a
    // new one; then back on the login screen for the next round.
    void expectSignedInOrKept(const char* tokenKey) {
        runtime->advance(kSceneChangeMs);
        EXPECT_FALSE(runtime->natives().activityIndicator());
        auto stored = db().GET_DATA("member_token");
        // The scene decides which rule applies, so a token stored without the move to the homepage
        // fails in the other branch, as does a lost one.
        if (scene() == "homepage") {
            ASSERT_TRUE(stored);
            EXPECT_EQ(myapp.session_token, *stored);
            auto answer = nlohmann::json::parse(fuzzedBody);
            // The key differs by request: sign-in answers hold the token as member_token,
            // registration answers as mb_mem_token. Both end up stored under member_token.
            EXPECT_EQ(answer["ResultValues"][0][tokenKey], *stored);
            // Put the marker back, or a refusal in the next round would find this round's token
            // and fail.
            db().SET_DATA("member_token", "KEPT");
        } else {
            EXPECT_EQ(stored, "KEPT");
        }
        closePopups();
    }
};

}  // namespace

TEST_F(SignInFuzzTest, MutatedSignInAnswers) {
    toLogin();
    fuzzEndpoint("memberlogin", recordedFor("memberlogin"), seedOr(1101), roundsOr(80), [&](int) {
        // Only a round that signed in has left the login screen; after a refusal the fields are
        // simply typed again.
        if (scene() != "login") toLogin();
        ASSERT_TRUE(type("login-username", "demo"));
        ASSERT_TRUE(type("login-password", "demo1234"));
        ASSERT_TRUE(tap(dict("signin")));
        runtime->advance(50);
        expectSignedInOrKept("member_token");
    });
}

// The landing screen signs in with what the last sign-in kept; a refusal forgets it.
TEST_F(SignInFuzzTest, MutatedAnswersToTheAutomaticSignIn) {
    fuzzEndpoint("memberlogin", recordedFor("memberlogin"), seedOr(1104), roundsOr(50), [&](int) {
        toLogin();
        // A refusal removes the stored sign-in, so every round has to store it again before the
        // landing screen opens.
        storeSignIn();
        runtime->scenes().gotoScene("landing", {});
        runtime->advance(kSceneChangeMs + 100);
        const auto stored = db().GET_DATA("member_token");
        if (scene() == "homepage") {
            ASSERT_TRUE(stored);
            EXPECT_EQ(nlohmann::json::parse(fuzzedBody)["ResultValues"][0]["member_token"], *stored);
        } else {
            EXPECT_EQ(scene(), "landing");
            // Unlike a refusal on the login form, which keeps the old token, this one must clear
            // both the store and the session.
            EXPECT_FALSE(stored) << "a refused sign-in keeps the token";
            EXPECT_FALSE(myapp.session_token);
        }
        closePopups();
    });
}

TEST_F(SignInFuzzTest, MutatedAnswersToTheFacebookSignIn) {
    fuzzEndpoint("memberlogin", recordedFor("memberlogin"), seedOr(1105), roundsOr(50), [&](int) {
        toLogin();
        // With sign-in keys left in the store the landing screen would sign in by itself, before
        // the button could be tapped.
        db().removeSignInKeys();
        runtime->scenes().gotoScene("landing", {});
        runtime->advance(kSceneChangeMs + 100);
        ASSERT_TRUE(tap("Login with Facebook"));
        runtime->advance(50);
        ASSERT_TRUE(answerAlert(1));  // the consent
        runtime->advance(kSceneChangeMs + 100);
        EXPECT_FALSE(runtime->natives().activityIndicator());
        // value_or lets a missing token be compared as empty text instead of being dereferenced.
        if (scene() == "homepage")
            EXPECT_EQ(nlohmann::json::parse(fuzzedBody)["ResultValues"][0]["member_token"],
                      db().GET_DATA("member_token").value_or(""));
        else EXPECT_EQ(scene(), "landing");
        closePopups();
    });
}

TEST_F(SignInFuzzTest, MutatedPasswordResetAnswers) {
    // Once is enough here: no answer may leave the login screen, which each round checks at its
    // end.
    toLogin();
    fuzzEndpoint("forgotpassword", recordedFor("forgotpassword"), seedOr(1102), roundsOr(200), [&](int) {
        ASSERT_TRUE(tap(dict("fgpassword") + " ?"));
        runtime->advance(350);
        ASSERT_TRUE(type("username", "somchai"));
        ASSERT_TRUE(tap(dict("confirm")));
        runtime->advance(350);
        EXPECT_FALSE(runtime->natives().activityIndicator());
        EXPECT_EQ(scene(), "login");
        closePopups();
    });
}

TEST_F(SignInFuzzTest, MutatedRegistrationAnswers) {
    auto toRegister = [&] {
        runtime->scenes().gotoScene("register", {});
        runtime->advance(kSceneChangeMs);
        ASSERT_EQ(scene(), "register");
    };
    toRegister();
    fuzzEndpoint("memberregister", recordedFor("memberregister"), seedOr(1103), roundsOr(50), [&](int) {
        // A round that signed the new member in ended on the homepage, so the form has to be
        // opened again.
        if (scene() != "register") toRegister();
        for (auto [name, text] : {std::pair{"username", "newmember"},
                                  {"firstName", "New"},
                                  {"lastName", "Member"},
                                  {"email", "new@frothly.test"},
                                  {"password", "x12345678"},
                                  {"confirmpass", "x12345678"}})
            ASSERT_TRUE(type(name, text)) << name;
        tapAt(10, 300);
        runtime->advance(350);
        // The drag runs 350 points upwards to bring the lower end of the form, with its confirm
        // button, within reach of the tap; the long wait after it lets the scrolling come to rest.
        drive({{"cmd", "drag"}, {"x1", 10}, {"y1", 500}, {"x2", 10}, {"y2", 150}, {"ms", 300}});
        runtime->advance(1500);
        ASSERT_TRUE(tap("confirm"));
        runtime->advance(50);
        expectSignedInOrKept("mb_mem_token");
    });
}

}  // namespace app
