// Mutated answers on the card screen's road: the card gateway's token, attaching the card, the
// charge, and removing the saved card. Each round pays (or removes) on a screen built afresh and
// ends with the screen current and the activity indicator off.
#include "fuzz_fixture.h"

namespace app {

namespace {

constexpr const char* kGateway = "https://vault.example";

struct CardCase {
    const char* what;
    const char* check;  // the recorded card check: no card yet, or a saved one
    std::string endpoint;
    const char* recorded;
    int status;
    bool removes;  // removes the saved card instead of paying
};

const CardCase kCases[] = {
    {"token", "checkuseromise", std::string(kGateway) + "/tokens", "gateway_token", 200, false},
    {"token refused", "checkuseromise", std::string(kGateway) + "/tokens", "gateway_token_refused", 400,
     false},
    {"card attached", "checkuseromise", "createcustomeromise", "createcustomeromise", 200, false},
    {"charge of a new card", "checkuseromise", "requestpaymemtcredit", "requestpaymemtcredit_card", 200,
     false},
    {"charge of the saved card", "checkuseromise_card", "requestpaymemtcredit", "requestpaymemtcredit_card",
     200, false},
    {"saved card removed", "checkuseromise_card", "deletecardomise", "deletecardomise", 200, true},
};

class CardAnswersFuzzTest : public FuzzFixture {
protected:
    void SetUp() override {
        FuzzFixture::SetUp();
        settings.gatewayTokenHost = kGateway;
        settings.gatewayPublicKeyLive = "pkey_live_1";
        settings.gatewayPublicKeyTest = "pkey_test_1";
        settings.gatewayWebsite = "https://vault.example/";
        launch();
        catchErrors();
        answerFromRecordings();
        db().SET_DATA("lang", "en");
        myapp.lang = "en";
        const auto& signedIn = recordedFor("memberlogin")["ResultValues"][0];
        myapp.userInfo = signedIn;
        myapp.MemberInfo = recordedFor("getmemberinfo")["ResultValues"][0];
        myapp.session_token = signedIn["member_token"].get<std::string>();
        myapp.topupValue = 100;
    }
    // The card screen built anew: shown from elsewhere, or redrawn as a language change does.
    void showCardScreen() {
        closePopups();
        tap("authorization-close");
        runtime->advance(kSceneChangeMs);
        if (scene() == "topup_creditcard")
            runtime->scenes().gotoScene("tempScene", {.effect = engine::SceneEffect::None});
        else
            runtime->scenes().gotoScene(
                "topup_creditcard", {.effect = engine::SceneEffect::None, .params = {{"paymenttype", 2}}});
        runtime->advance(kSceneChangeMs + 300);
    }
    void payWithANewCard() {
        for (auto [name, text] : {std::pair{"card_holder_name", "Ploy Srisuk"},
                                  {"card_number", "4242424242424242"},
                                  {"expire_month", "12"},
                                  {"expire_year", "2030"},
                                  {"cvc", "123"}})
            ASSERT_TRUE(type(name, text)) << name;
        ASSERT_TRUE(tap("pay"));
    }
};

}  // namespace

TEST_F(CardAnswersFuzzTest, MutatedAnswersOnTheWayToACharge) {
    uint32_t seed = seedOr(1401);
    for (const CardCase& c : kCases) {
        SCOPED_TRACE(c.what);
        answers = {{"checkuseromise", recordedFor(c.check)},
                   {std::string(kGateway) + "/tokens", recordedFor("gateway_token")}};
        fuzzedStatus = c.status;
        fuzzEndpoint(c.endpoint, recordedFor(c.recorded), seed++, roundsOr(60), [&](int) {
            showCardScreen();
            ASSERT_EQ(scene(), "topup_creditcard");
            if (c.removes) {
                ASSERT_TRUE(tap("Remove card"));
                ASSERT_TRUE(answerAlert(1));
            } else if (c.check == std::string("checkuseromise")) {
                payWithANewCard();
            } else {
                ASSERT_TRUE(tap("pay"));
            }
            runtime->advance(300);
            EXPECT_EQ(scene(), "topup_creditcard");
            EXPECT_FALSE(runtime->natives().activityIndicator());
        });
        if (HasFailure()) return;
    }
}

}  // namespace app
