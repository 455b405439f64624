// The member's card on file: check, attach with a gateway token, replace, delete.
#include "sim_support.h"

using namespace simtest;

class CardsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        demo = signIn("demo", "demo1234");
    }
    // Returns the id alone. An error answer has no id, and converting the resulting null to a
    // string throws, so a refused card stops the test here.
    std::string token(const std::string& number) {
        const QByteArray key =
            "Basic " + QByteArray::fromStdString(setting("gateway.public_key_test")).toBase64();
        return http("POST", setting("gateway.token_host") + "/tokens",
                    formBody({{"card[name]", "Ploy"},
                              {"card[number]", number},
                              {"card[security_code]", "123"},
                              {"card[expiration_month]", "12"},
                              {"card[expiration_year]", "2030"}}),
                    {{"Authorization", key}, {"Content-Type", "application/x-www-form-urlencoded"}})
            .asJson()["id"];
    }
    json check() { return memberApi(demo, "checkuseromise")["ResultValues"]; }
    SignedIn demo;
};

TEST_F(CardsTest, ANewMemberHasNoCardRecord) {
    const json answer = memberApi(demo, "checkuseromise");
    EXPECT_EQ(answer["Status"], "success");
    // Having no record is a successful answer with an empty list, not a failure.
    EXPECT_TRUE(answer["ResultValues"].empty());
}

TEST_F(CardsTest, ACreatedCustomerShowsTheCardsBrandAndLastDigits) {
    ASSERT_EQ(memberApi(demo, "createcustomeromise", {{"omisetoken", token("5555555555554444")}})["Status"],
              "success");
    const json card = check()[0];
    // "0" is the card_id of a record whose card was deleted, so an attached card must show
    // something else.
    EXPECT_NE(card["card_id"], "0");
    EXPECT_EQ(card["brand"], "MasterCard");
    EXPECT_EQ(card["last_digits"], "4444");
}

TEST_F(CardsTest, ATokenIsRedeemedOnlyOnce) {
    // Kept in a variable because each call of token() asks the gateway for a new one, and the test
    // needs the same id twice.
    const std::string t = token("4242424242424242");
    EXPECT_EQ(memberApi(demo, "createcustomeromise", {{"omisetoken", t}})["Status"], "success");
    const auto somchai = signIn("somchai", "somchai1234");
    // The token was spent by another member, so redemption counts across members and not per
    // account.
    EXPECT_EQ(memberApi(somchai, "createcustomeromise", {{"omisetoken", t}})["Status"], "fail");
    EXPECT_EQ(memberApi(somchai, "createcustomeromise", {{"omisetoken", "tokn_test_made_up"}})["Status"],
              "fail");
}

TEST_F(CardsTest, AfterDeletingTheCustomerRemainsWithCardIdZeroAndUpdateAttachesANewCard) {
    memberApi(demo, "createcustomeromise", {{"omisetoken", token("4242424242424242")}});
    ASSERT_EQ(memberApi(demo, "deletecardomise")["Status"], "success");
    EXPECT_EQ(check()[0]["card_id"], "0");
    // The record is still there at this point; it is the card that is missing.
    EXPECT_EQ(memberApi(demo, "deletecardomise")["Status"], "fail");  // nothing left to delete
    // The kept customer record is what lets the update succeed here, while the next test shows it
    // refused without one.
    ASSERT_EQ(memberApi(demo, "updatecardomise", {{"omisetoken", token("3530111333300000")}})["Status"],
              "success");
    EXPECT_EQ(check()[0]["brand"], "JCB");
}

TEST_F(CardsTest, UpdateWithoutACustomerIsRefused) {
    // The token is fresh and valid, which leaves the missing customer as the reason for the
    // refusal.
    const json answer = memberApi(demo, "updatecardomise", {{"omisetoken", token("4242424242424242")}});
    EXPECT_EQ(answer["Status"], "fail");
    EXPECT_FALSE(answer["Message"].get<std::string>().empty());
    // The refused update must not create a record on the side.
    EXPECT_TRUE(check().empty());
}
