// The registration screen: the form's refusals in field order, a registration that signs the new
// member in (and in again on the next start), answers that do not, the white area, and the way back.
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "screen_fixture.h"

namespace app {

namespace {

// The members stand in the form's order, so a braced list such as {"newbie", "", "", email,
// password, confirmpass} fills them by position.
struct Entries {
    std::string username, firstName, lastName, email, password, confirmpass;
};

class RegisterTest : public ScreenFixture {
protected:
    // The folder is new, so no stored sign-in can take landing past the login buttons. Each tap is
    // followed by a whole scene change, because the next button belongs to the next scene. A
    // failed assertion here makes googletest skip the test body.
    void SetUp() override {
        ScreenFixture::SetUp();
        launch();
        ASSERT_TRUE(tap("Login with Email"));
        runtime->advance(kSceneChangeMs);
        ASSERT_TRUE(tap(dict("signup")));
        runtime->advance(kSceneChangeMs);
        ASSERT_EQ(scene(), "register");
    }
    // The first pair spells out its type and the braced ones after it take that type. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void fill(const Entries& e) {
        for (auto [name, text] : {std::pair{"username", &e.username},
                                  {"firstName", &e.firstName},
                                  {"lastName", &e.lastName},
                                  {"email", &e.email},
                                  {"password", &e.password},
                                  {"confirmpass", &e.confirmpass}})
            ASSERT_TRUE(type(name, *text)) << name;
    }
    // As a member does it: a touch on the white area (the form slides back, the keyboard closes),
    // a drag that scrolls the confirm button into sight, and a tap on it.
    void confirm() {
        tapAt(kWhiteX, 300);
        runtime->advance(350);
        // The finger moves from y 500 up to 150, 350 points in 300 ms, along x 10 so that no field
        // takes the touch. The long wait that follows lets the scrolling end before the button is
        // looked up.
        drive({{"cmd", "drag"}, {"x1", kWhiteX}, {"y1", 500}, {"x2", kWhiteX}, {"y2", 150}, {"ms", 300}});
        runtime->advance(1500);
        ASSERT_TRUE(tap("confirm"));
    }
    // Zero is the resting place, and a negative value means the form has slid up.
    double viewY() const { return runtime->scenes().scene("register")->view()->y(); }
    static constexpr double kWhiteX = 10;  // left of the fields
    const Entries kValid{"newbie", "Ploy", "Srisuk", "newbie@frothly.test", "secret1", "secret1"};
};

// The record sits in a one-element array and names its fields mb_mem_token and mb_mem_id, unlike
// the memberlogin answer, which has member_token. The sign-in test expects these values under the
// app's own names.
nlohmann::json registered() {
    return {{"Status", "success"},
            {"Message", "Registered"},
            {"ResultValues",
             nlohmann::json::array({{{"mb_mem_token", "REGTOKEN"}, {"member_type", 1}, {"mb_mem_id", 42}}})}};
}

}  // namespace

TEST_F(RegisterTest, RefusalsComeOneAtATimeInFieldOrderAndSendNothing) {
    struct Case {
        const char *email, *password, *confirmpass, *refusal;
    };
    // Where two entries are wrong, the expected text shows which check runs first: "12345" with
    // "x" fails on length before the confirmation is compared. "secreT" has exactly six characters
    // and reaches the comparison, so six is long enough.
    const Case cases[] = {
        {"a@b.co", "12345", "x", "password_must_be_morthan_6_charactor"},  // before the confirmation
        {"a@b", "123456", "123456", "invalid_email_format"},               // no dot after the "@"
        {"a@b", "12345", "x", "invalid_email_format"},                     // the e-mail comes first
        {"", "123456", "123456", "invalid_email_format"},
        {"a@b.co", "secreT", "secret", "password_miss_match"},  // case counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal + std::string(" for ") + c.email + " / " + c.password);
        // The same form serves all rounds, each typing over the last. First and last name stay
        // empty throughout, and no refusal mentions them.
        fill({"newbie", "", "", c.email, c.password, c.confirmpass});
        confirm();
        // Exactly one alert, even when two entries are wrong. It is answered at the end of the
        // round so that the next count starts from zero.
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].title, dict("warning"));
        EXPECT_EQ(alerts()[0].message, dict(c.refusal));
        ASSERT_TRUE(answerAlert(1));
    }
    EXPECT_TRUE(sentTo("memberregister").empty());
    EXPECT_FALSE(runtime->natives().activityIndicator());
}

TEST_F(RegisterTest, ARegistrationSignsTheMemberInAndTheNextStartUsesIt) {
    // The 200 ms delay keeps the request open after the tap, so the activity indicator can be seen
    // on before the clock moves 250 ms and the answer arrives.
    answer("memberregister", registered(), 200);
    answer("inputlanguage", {{"Status", "success"}});
    fill(kValid);
    // Empties the console so that the lines read later come from confirming, not from start-up or
    // typing.
    runtime->console().drain();
    confirm();
    EXPECT_TRUE(runtime->natives().activityIndicator());
    auto sent = sentTo("memberregister");
    ASSERT_EQ(sent.size(), 1u);
    // The whole map is compared, so an extra field would fail too: confirmpass stays on the phone,
    // and the names travel as first_name and last_name.
    EXPECT_EQ(sent[0], (std::map<std::string, std::string>{{"username", "newbie"},
                                                           {"first_name", "Ploy"},
                                                           {"last_name", "Srisuk"},
                                                           {"email", "newbie@frothly.test"},
                                                           {"password", "secret1"},
                                                           {"deviceid", "test-device"},
                                                           {"pushid", "local-test-device"},
                                                           {"lang", "th"}}));
    auto lines = runtime->console().drain();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  [password] => \"***\""), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  [confirmpass] => \"***\""), lines.end());
    // Masking the two known lines is not enough; the password must not turn up in any other line
    // either.
    for (const auto& line : lines) EXPECT_EQ(line.find("secret1"), std::string::npos) << line;

    runtime->advance(250);
    EXPECT_FALSE(runtime->natives().activityIndicator());
    EXPECT_EQ(db().GET_DATA("member_token"), "REGTOKEN");
    // The answer holds the number 1, but the store gives it back as text.
    EXPECT_EQ(db().GET_DATA("member_type"), "1");
    EXPECT_EQ(db().GET_DATA("member_username"), "newbie");
    EXPECT_EQ(secure.read("member_pass"), "secret1");
    EXPECT_EQ(myapp.session_token, "REGTOKEN");
    // Id and type are each kept under two names with the same value.
    EXPECT_EQ(myapp.userInfo,
              (nlohmann::json{{"member_id", 42}, {"mem_id", 42}, {"member_type", 1}, {"mem_type", 1}}));
    auto language = sentTo("inputlanguage");
    ASSERT_EQ(language.size(), 1u);
    EXPECT_EQ(language[0], (std::map<std::string, std::string>{
                               {"mem_id", "42"}, {"lang", "th"}, {"mem_token", "REGTOKEN"}}));
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "homepage");

    stop();
    start();
    // start() builds a new fake back-end, so this answer can only be scripted after it, and must
    // be there before landing sends the stored sign-in. The new back-end also means that only this
    // launch's requests are counted.
    answer("memberlogin",
           {{"Status", "success"},
            {"ResultValues", nlohmann::json::array({{{"member_token", "T2"}, {"member_type", 1}}})}});
    toLanding();
    runtime->advance(50);
    auto login = sentTo("memberlogin");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0]["username"], "newbie");
    EXPECT_EQ(login[0]["password"], "secret1");
    EXPECT_EQ(login[0]["type"], "1");
}

TEST_F(RegisterTest, AnswersThatDoNotSignInLeaveTheFormAsTyped) {
    struct Case {
        const char* name;
        std::optional<nlohmann::json> answer;  // none: no network
        std::optional<std::string> alert;      // the alert's text
    };
    // An alert needs either a "fail" with a message, which is shown word for word, or no answer at
    // all. A "fail" without a message, an unknown status and a success without ResultValues end
    // quietly.
    const Case cases[] = {
        {"refused", nlohmann::json{{"Status", "fail"}, {"Message", "This username is taken."}},
         "This username is taken."},
        {"no network", std::nullopt, dict("network_error")},
        {"refused without words", nlohmann::json{{"Status", "fail"}}, std::nullopt},
        {"another status", nlohmann::json{{"Status", "error"}, {"Message", "x"}}, std::nullopt},
        {"success without a record", nlohmann::json{{"Status", "success"}, {"Message", "Registered"}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With nothing scripted the request finds no network. This relies on the answer of the
        // round before having been used up.
        if (c.answer) answer("memberregister", *c.answer);
        fill({"", "", "", "a@b.co", "secret1", "secret1"});
        confirm();
        runtime->advance(50);
        EXPECT_FALSE(runtime->natives().activityIndicator());
        ASSERT_EQ(alerts().size(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(alerts()[0].title, dict("sorry"));
            EXPECT_EQ(alerts()[0].message, *c.alert);
            ASSERT_TRUE(answerAlert(1));
        }
        EXPECT_EQ(scene(), "register");
        EXPECT_EQ(field("email")->text(), "a@b.co");
        EXPECT_FALSE(db().GET_DATA("member_token"));
    }
    // The names left empty go as empty values: the server decides.
    auto sent = sentTo("memberregister");
    ASSERT_FALSE(sent.empty());
    for (const char* name : {"username", "first_name", "last_name"}) {
        // Checked before the value is read, because operator[] on a map adds a missing key with an
        // empty value, and the comparison below would then pass for a field that was not sent.
        ASSERT_TRUE(sent[0].contains(name)) << name;
        EXPECT_EQ(sent[0][name], "") << name;
    }
}

TEST_F(RegisterTest, ATouchOnTheWhiteAreaSlidesTheFormBackAndClosesTheKeyboard) {
    ASSERT_TRUE(type("password", "x"));  // in the lower half: the view slides up
    runtime->advance(350);
    // The view rises by 30 percent of the 570-point content height, which is 171 points.
    EXPECT_DOUBLE_EQ(viewY(), -0.3 * 570);
    tapAt(kWhiteX, 200);
    runtime->advance(350);
    EXPECT_DOUBLE_EQ(viewY(), 0);
    EXPECT_EQ(runtime->natives().keyboardFocus(), nullptr);
}

TEST_F(RegisterTest, TheBackArrowGoesToLoginAndTheNextVisitStartsEmpty) {
    ASSERT_TRUE(type("username", "newbie"));
    ASSERT_TRUE(tap("back"));
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "login");
    // No live field of that name remains once login shows, so the empty text found later belongs
    // to a newly made field.
    EXPECT_EQ(field("username"), nullptr);
    ASSERT_TRUE(tap(dict("signup")));
    runtime->advance(kSceneChangeMs);
    ASSERT_EQ(scene(), "register");
    EXPECT_EQ(field("username")->text(), "");
}

}  // namespace app
