// Member tokens: good for thirty days of the world's clock, revoked by the operator, and refused
// with the mark the app signs out on.
#include "sim_support.h"

using namespace simtest;

namespace {

// Checks how long a member's token lasts and how the operator can end it early, moving the test
// clock instead of waiting. The constant is a day in seconds, the unit in which the clock
// advances. Each test keeps what sign-in returned and later makes a call with it, to see whether
// that token is still accepted. Refusals are compared with one exact answer, whether the token ran
// out or was revoked.
constexpr double kDay = 24 * 3600;

}  // namespace

class SessionsTest : public WorldTest {
protected:
    // Uses the id and token exactly as sign-in gave them, so an old token can be tried again after
    // time has passed or a revocation.
    HttpResult memberInfoCall(const SignedIn& who) {
        return post("getmemberinfo", {{"mem_id", who.id}, {"mem_token", who.token}, {"member_type", "1"}});
    }
    // The path is appended directly, so the operator address in the settings has to end with a
    // slash. The key is a parameter so that a wrong one can be tried too.
    HttpResult operatorPost(const std::string& path, const std::string& key) {
        return http("POST", setting("world.operator") + path, {},
                    {{"Authorization", QByteArray::fromStdString(key)}});
    }
    static void expectSignedOut(const HttpResult& result) {
        EXPECT_EQ(result.status, 401);
        const json answer = result.asJson();
        EXPECT_EQ(answer["Status"], "fail");
        EXPECT_EQ(answer["error"], "invalid_token");
        EXPECT_EQ(answer["Message"], "Your session has expired. Please sign in again.");
        EXPECT_TRUE(answer["ResultValues"].empty());
    }
};

TEST_F(SessionsTest, ATokenWorksForThirtyDaysAfterSignIn) {
    struct Case {
        double age;
        bool works;
    };
    // The end is exclusive: 30 days are 2,592,000 s, so a token still works at 2,591,999 and is
    // refused at 2,592,000.
    for (const Case& c : {Case{29 * kDay, true}, Case{30 * kDay - 1, true}, Case{30 * kDay, false},
                          Case{30 * kDay + 1, false}}) {
        SCOPED_TRACE(c.age);
        // Signs in anew in each round, because the clock runs on from the round before and the age
        // counts from this sign-in.
        const auto demo = signIn("demo", "demo1234");
        clock.advance(c.age);
        const HttpResult result = memberInfoCall(demo);
        if (c.works) {
            EXPECT_EQ(result.asJson()["Status"], "success");
        } else {
            expectSignedOut(result);
            // Every endpoint that needs a token refuses it alike.
            expectSignedOut(post("washlist", {{"mem_id", demo.id}, {"mem_token", demo.token}}));
        }
    }
}

TEST_F(SessionsTest, RevokingSignsOutEveryDeviceOfTheMemberAndNoOneElse) {
    const auto phone = signIn("demo", "demo1234");
    const auto tablet = signIn("demo", "demo1234");
    const auto somchai = signIn("somchai", "somchai1234");

    const HttpResult revoked = operatorPost("members/demo/revoke", setting("world.operator_key"));
    ASSERT_EQ(revoked.status, 200);
    // One token for the phone and one for the tablet.
    EXPECT_EQ(revoked.asJson()["revoked"], 2);
    expectSignedOut(memberInfoCall(phone));
    expectSignedOut(memberInfoCall(tablet));
    EXPECT_EQ(memberInfoCall(somchai).asJson()["Status"], "success");
    // Revoking ends the tokens, not the membership: a new sign-in gets one that works.
    EXPECT_EQ(memberInfoCall(signIn("demo", "demo1234")).asJson()["Status"], "success");
}

TEST_F(SessionsTest, RevokingNeedsTheOperatorKeyAndAKnownMember) {
    const auto demo = signIn("demo", "demo1234");
    EXPECT_EQ(operatorPost("members/demo/revoke", setting("backend.auth_key")).status, 401);
    EXPECT_EQ(operatorPost("members/nobody/revoke", setting("world.operator_key")).status, 404);
    // Neither refused attempt touched the member's session.
    EXPECT_EQ(memberInfoCall(demo).asJson()["Status"], "success");
}
