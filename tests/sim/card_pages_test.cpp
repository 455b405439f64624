// The card road in the world: a token keeps no card number, one card per member, and the
// authorization page that leads to the return address only for a paid payment, credited once.
#include "sim_support.h"

using namespace simtest;

namespace {

// Takes a card through its whole road: the gateway turns the number into a token, the back-end
// attaches that token to the member, a charge yields a payment with two links, and a decision
// posted to the first link settles it. The tests then compare the redirect target with the
// payment's linkpostback and read the wallet again to see whether money arrived. The order
// matters, as a charge without a card fails. The expected balances build on demo's starting credit
// of 560.
const std::map<QByteArray, QByteArray> kForm{{"Content-Type", "application/x-www-form-urlencoded"}};

class CardPagesTest : public WorldTest {
protected:
    // The base set-up has to run first, because signing in needs the world it prepares.
    void SetUp() override {
        WorldTest::SetUp();
        demo = signIn("demo", "demo1234");
    }
    // Talks to the gateway's token host with its public key, not to the back-end with a member
    // token. A refused card also comes back as JSON, so callers tell the two apart by the object
    // field, "token" or "error".
    json tokenFor(const std::string& number) {
        const std::string basic =
            "Basic " + QByteArray::fromStdString(setting("gateway.public_key_test")).toBase64().toStdString();
        return http("POST", setting("gateway.token_host") + "/tokens",
                    formBody({{"card[name]", "Ploy Srisuk"},
                              {"card[number]", number},
                              {"card[security_code]", "123"},
                              {"card[expiration_month]", "12"},
                              {"card[expiration_year]", "2030"}}),
                    {{"Authorization", QByteArray::fromStdString(basic)},
                     {"Content-Type", "application/x-www-form-urlencoded"}})
            .asJson();
    }
    // Returns void because the ASSERT macros need that. A failed one leaves only this helper, and
    // the calling test runs on.
    void addCard(const std::string& number, const char* endpoint = "createcustomeromise") {
        const json token = tokenFor(number);
        ASSERT_EQ(token["object"], "token") << token.dump();
        ASSERT_EQ(memberApi(demo, endpoint, {{"omisetoken", token["id"]}})["Status"], "success");
    }
    // Hands back the whole answer unchecked, so that tests can use it for refused charges as well
    // as for accepted ones.
    json charge(int amount) {
        return memberApi(demo, "requestpaymemtcredit",
                         {{"amount", std::to_string(amount)}, {"mem_type", "1"}, {"paymenttype", "2"}});
    }
    json cards() { return memberApi(demo, "checkuseromise", {})["ResultValues"]; }
    int64_t credit() { return memberInfo(demo)["wallet"]["credit"].get<int64_t>(); }
    // Posts without member id or token: the link alone tells the page which payment is being
    // decided.
    HttpResult decide(const json& payment, const std::string& body) {
        return http("POST", payment["link"], QByteArray::fromStdString(body), kForm);
    }
    SignedIn demo;
};

TEST_F(CardPagesTest, TokenShowsOnlyBrandLastDigitsAndExpiry) {
    const json token = tokenFor("4242424242424242");
    ASSERT_EQ(token["object"], "token");
    EXPECT_EQ(token["card"]["last_digits"], "4242");
    EXPECT_EQ(token["card"]["brand"], "Visa");
    // Searches the whole answer as text, so the full number may not turn up in any field, whatever
    // its name.
    EXPECT_EQ(token.dump().find("4242424242424242"), std::string::npos);
    const json refused = tokenFor("4111111111190016");
    EXPECT_EQ(refused["object"], "error");
    EXPECT_EQ(refused["message"], "card was marked as fraudulent");
}

TEST_F(CardPagesTest, OneCardPerMemberAddedReplacedAndRemoved) {
    EXPECT_TRUE(cards().empty());
    addCard("4242424242424242");
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_EQ(cards()[0]["last_digits"], "4242");
    addCard("5555555555554444", "updatecardomise");
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_EQ(cards()[0]["brand"], "MasterCard");
    ASSERT_EQ(memberApi(demo, "deletecardomise", {})["Status"], "success");
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_EQ(cards()[0]["card_id"], "0");  // the member keeps the gateway record, without a card
    // 100 is an accepted amount when a card is there, so the missing card is what makes this fail.
    EXPECT_EQ(charge(100)["Status"], "fail");
    // A token is redeemed once.
    const json token = tokenFor("4242424242424242");
    // Updating also works on a record whose card was deleted. The second call repeats the same
    // token id, so nothing but its reuse differs.
    EXPECT_EQ(memberApi(demo, "updatecardomise", {{"omisetoken", token["id"]}})["Status"], "success");
    EXPECT_EQ(memberApi(demo, "updatecardomise", {{"omisetoken", token["id"]}})["Status"], "fail");
}

TEST_F(CardPagesTest, ConfirmCreditsOnceAndLeadsToTheReturnAddress) {
    addCard("4242424242424242");
    const json payment = charge(500)["ResultValues"];
    for (const char* link : {"link", "linkpostback"})
        EXPECT_EQ(payment[link].get<std::string>().rfind("https://127.0.0.1:", 0), 0u) << payment.dump();
    const HttpResult page = http("GET", payment["link"]);
    EXPECT_EQ(page.status, 200);
    for (const char* text : {"Confirm", "Cancel", "4242", "500"})
        EXPECT_NE(page.body.indexOf(text), -1) << text;
    EXPECT_EQ(page.body.indexOf("otp"), -1);
    // Before the confirm, the return address is not reached.
    const HttpResult early = http("GET", payment["linkpostback"]);
    EXPECT_EQ(early.status, 302);
    EXPECT_NE(early.headers.at("location").toStdString(), payment["linkpostback"].get<std::string>());

    const HttpResult decided = decide(payment, "decision=confirm");
    EXPECT_EQ(decided.status, 302);
    EXPECT_EQ(decided.headers.at("location").toStdString(), payment["linkpostback"]);
    EXPECT_EQ(http("GET", payment["linkpostback"]).status, 200);
    // 560 + 500 = 1060. The repeated confirm below must leave this sum as it is, or a double click
    // would pay twice.
    EXPECT_EQ(credit(), 1060);
    decide(payment, "decision=confirm");
    EXPECT_EQ(credit(), 1060);
}

TEST_F(CardPagesTest, RefusalsCancelsAndExpiredPagesNeverCreditNorReturn) {
    struct Case {
        const char* card;
        const char* decision;
        double waitSeconds;
        const char* state;
    };
    // All four rounds run on the same member, so createcustomeromise must also succeed when a card
    // is already there. The last round uses a card that would be paid, but moves the world's clock
    // on by 30 * 60 = 1800 seconds before confirming, so only the delay can refuse it.
    for (const Case& c :
         {Case{"4242424242424242", "cancel", 0, "declined"}, Case{"4111111111140011", "confirm", 0, "failed"},
          Case{"5555551111100012", "confirm", 0, "failed"},
          Case{"4242424242424242", "confirm", 30 * 60, "expired"}}) {
        SCOPED_TRACE(std::string(c.card) + " " + c.state);
        addCard(c.card);
        const json payment = charge(100)["ResultValues"];
        clock.advance(c.waitSeconds);
        const HttpResult decided = decide(payment, std::string("decision=") + c.decision);
        ASSERT_EQ(decided.status, 302);
        const std::string to = decided.headers.at("location").toStdString();
        EXPECT_NE(to, payment["linkpostback"].get<std::string>());
        // Opening the return address directly must lead to the same result page as the decision
        // did, so it cannot be used to get round the refusal.
        EXPECT_EQ(http("GET", payment["linkpostback"]).headers.at("location").toStdString(), to);
        EXPECT_NE(http("GET", to).body.indexOf(c.state), -1);
        EXPECT_EQ(credit(), 560);
        // Nothing posted afterwards turns it into a payment.
        decide(payment, "decision=confirm");
        EXPECT_EQ(credit(), 560);
    }
}

TEST_F(CardPagesTest, CardsThatAskForACodeAreConfirmedOnlyWithIt) {
    addCard("3530111333300000");
    const json payment = charge(200)["ResultValues"];
    EXPECT_NE(http("GET", payment["link"]).body.indexOf("name=\"otp\""), -1);
    // One try leaves the code out and the other sends a wrong one. Both get 400 and keep the
    // payment open, unlike a cancel, so the right code still works afterwards: 560 + 200 = 760.
    for (const char* wrong : {"decision=confirm", "decision=confirm&otp=000000"}) {
        const HttpResult refused = decide(payment, wrong);
        EXPECT_EQ(refused.status, 400) << wrong;
        EXPECT_NE(refused.body.indexOf("one-time code"), -1);
    }
    EXPECT_EQ(credit(), 560);
    const HttpResult decided = decide(payment, "decision=confirm&otp=123456");
    EXPECT_EQ(decided.headers.at("location").toStdString(), payment["linkpostback"]);
    EXPECT_EQ(credit(), 760);
}

TEST_F(CardPagesTest, CardChargesOfFiftyBahtOrLessAreRefusedInTheMembersLanguage) {
    // The card is added first so that the amount is the reason for each refusal; without a card
    // even 100 would fail.
    addCard("4242424242424242");
    for (int amount : {50, 0, -100}) EXPECT_EQ(charge(amount)["Status"], "fail") << amount;
    EXPECT_EQ(charge(50)["Message"], "Card top-ups start at 100 baht.");
    EXPECT_EQ(charge(100)["Status"], "success");
}

}  // namespace
