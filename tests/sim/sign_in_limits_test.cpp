// Repeated failures at sign-in and at password resets: refused for five minutes after five
// failures in ten, per member or address, never for good, and a success starts the count anew.
#include "sim_support.h"

using namespace simtest;

namespace {

// Drives sign-in and password resets into their limits and moves the test clock to see the refusal
// end. A run of wrong passwords, each expected to get the ordinary error, comes first; a sign-in
// with the right password then shows whether the member is locked out. The counts live in the
// world between calls, so a test that needs a clean start signs in successfully or turns to
// another name. The text here is the refusal with the full five minutes left, shared by the checks
// on sign-in and on resets.
constexpr const char* kLocked = "Too many failed attempts. Please try again in 5 min.";

}  // namespace

class SignInLimitsTest : public WorldTest {
protected:
    HttpResult login(const std::string& username, const std::string& password) {
        return post("memberlogin", {{"username", username}, {"password", password}, {"type", "1"}});
    }
    // A missing Status becomes an empty text, so the comparison in the test fails instead of an
    // exception being thrown.
    std::string loginStatus(const std::string& username, const std::string& password) {
        return login(username, password).asJson().value("Status", "");
    }
    // Each attempt must get the ordinary English error, so this serves only while the member is
    // not yet refused. Where a refusal or another language is expected, the tests call login
    // directly.
    void fail(const std::string& username, int times) {
        for (int i = 0; i < times; ++i) {
            const json answer = login(username, "wrong-password").asJson();
            ASSERT_EQ(answer["Message"], "Incorrect username or password.") << i;
        }
    }
};

TEST_F(SignInLimitsTest, FiveFailuresRefuseEvenTheRightPasswordForFiveMinutes) {
    fail("demo", 5);
    const HttpResult refused = login("demo", "demo1234");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.asJson()["Status"], "fail");
    EXPECT_EQ(refused.asJson()["Message"], kLocked);
    EXPECT_TRUE(refused.asJson()["ResultValues"].empty());

    // With 299 of the 300 s gone, the one second left is rounded up to a full minute.
    clock.advance(299);
    EXPECT_EQ(login("demo", "demo1234").asJson()["Message"],
              "Too many failed attempts. Please try again in 1 min.");
    clock.advance(1);
    EXPECT_EQ(loginStatus("demo", "demo1234"), "success");
}

TEST_F(SignInLimitsTest, TriesWhileRefusedDoNotLengthenTheWait) {
    fail("demo", 5);
    for (int minute = 0; minute < 4; ++minute) {
        // These tries come 0, 60, 120 and 180 s after the fifth failure. The right password works
        // at 300 s, so none of them began a new wait.
        EXPECT_EQ(login("demo", "wrong-password").status, 429);
        clock.advance(60);
    }
    clock.advance(60);
    EXPECT_EQ(loginStatus("demo", "demo1234"), "success");
}

TEST_F(SignInLimitsTest, ASuccessStartsTheCountAnew) {
    fail("demo", 4);
    EXPECT_EQ(loginStatus("demo", "demo1234"), "success");
    // Eight failures in all, with no time passing. If the success had not cleared the first four,
    // the count would reach five at once and the next try would be refused.
    fail("demo", 4);
    EXPECT_EQ(loginStatus("demo", "demo1234"), "success");
}

TEST_F(SignInLimitsTest, OnlyFailuresOfTheLastTenMinutesCount) {
    struct Case {
        double gap;
        const char* status;
    };
    // Four failures, the gap, then a fifth. After 599 s all five lie within the 600 s and the
    // member is refused; after 600 s the first four no longer count and one is left.
    for (const Case& c : {Case{599, "fail"}, Case{600, "success"}}) {
        SCOPED_TRACE(c.gap);
        fail("somchai", 4);
        clock.advance(c.gap);
        fail("somchai", 1);
        EXPECT_EQ(loginStatus("somchai", "somchai1234"), c.status);
        clock.advance(300);  // the refusal, if any, ends
        // Besides showing that the refusal is over, this success clears the count for the next
        // case.
        ASSERT_EQ(loginStatus("somchai", "somchai1234"), "success");
    }
}

TEST_F(SignInLimitsTest, EachMemberHasItsOwnCountWhateverNameItIsTypedBy) {
    fail("demo", 3);
    // Three and two make five only if both names lead to one count. The capitals do not matter
    // either, as the check in small letters below is refused too.
    fail("DEMO@frothly.test", 2);  // the same member by its e-mail address
    EXPECT_EQ(login("demo", "demo1234").status, 429);
    EXPECT_EQ(login("demo@frothly.test", "demo1234").status, 429);
    EXPECT_EQ(loginStatus("somchai", "somchai1234"), "success");

    // Names that belong to no member are counted as well, each on its own, and get the same texts
    // as real ones.
    fail("nobody", 5);
    EXPECT_EQ(login("nobody", "x").asJson()["Message"], kLocked);
    EXPECT_EQ(login("nobody2", "x").asJson()["Message"], "Incorrect username or password.");
}

TEST_F(SignInLimitsTest, TheRefusalSpeaksTheMembersLanguage) {
    const auto somchai = signIn("somchai", "somchai1234");
    ASSERT_EQ(memberApi(somchai, "inputlanguage", {{"lang", "th"}})["Status"], "success");
    // Uses login because the errors now come in Thai, while the helper expects the English text.
    for (int i = 0; i < 5; ++i) login("somchai", "wrong-password");
    EXPECT_EQ(login("somchai", "somchai1234").asJson()["Message"],
              "ลองผิดหลายครั้งเกินไป กรุณาลองใหม่อีกครั้งใน 5 นาที");
}

TEST_F(SignInLimitsTest, FacebookSignInHasNoPasswordAndNoLimit) {
    const std::map<std::string, std::string> facebook = {
        {"fb_id", setting("facebook.id")}, {"fb_token", "t"}, {"type", "2"}};
    const json first = api("memberlogin", facebook);
    ASSERT_EQ(first["Status"], "success");
    const std::string username = first["ResultValues"][0]["username"];
    // Password tries on this account get a message of their own but still count as failures, so
    // the sixth is refused.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(login(username, "guess").asJson()["Message"], "This account signs in with Facebook.");
    EXPECT_EQ(login(username, "guess").status, 429);
    // The refusal holds for the password way only; signing in through Facebook still works while
    // it lasts.
    EXPECT_EQ(api("memberlogin", facebook)["Status"], "success");
}

TEST_F(SignInLimitsTest, ResetRequestsForAnAddressThatKeepsFailingAreRefusedForFiveMinutes) {
    auto reset = [&](const std::string& address) { return api("forgotpassword", {{"username", address}}); };
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(reset("ghost@example.com")["Message"], "We could not find this username.") << i;
    // Another spelling of the same address: capitals are ignored, so it meets the count of the
    // five before.
    EXPECT_EQ(reset("Ghost@Example.com")["Message"], kLocked);
    EXPECT_EQ(reset("demo@frothly.test")["Status"], "success");  // another address
    clock.advance(300);
    // The ordinary error shows that the request is looked up again instead of being refused.
    EXPECT_EQ(reset("ghost@example.com")["Message"], "We could not find this username.");
}
