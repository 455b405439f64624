// Mutated answers on the card screen's road: the card gateway's token, attaching the card (to a
// new gateway customer or to the member's one whose card was removed), the charge, the wallet
// read after the authorization, and removing the saved card. Each round pays (or removes) on a
// screen built afresh and ends on the screen (or on the result after a charge) with the activity
// indicator off.
#include "fuzz_fixture.h"

#include "engine/web_view.h"

namespace app {

namespace {

constexpr const char* kGateway = "https://vault.example";

// What the member does on the card screen in a round.
enum class Act {
    PayWithANewCard,
    PayWithTheSavedCard,
    AuthorizeTheCharge,  // pays with the saved card and comes back from the authorization page
    RemoveTheSavedCard,
};

struct CardCase {
    const char* what;
    const char* check;  // the recorded card check: no card yet, a saved one, or a removed one
    std::string endpoint;
    const char* recorded;
    int status;
    Act act;
};

const CardCase kCases[] = {
    {"token", "checkuseromise", std::string(kGateway) + "/tokens", "gateway_token", 200,
     Act::PayWithANewCard},
    {"token refused", "checkuseromise", std::string(kGateway) + "/tokens", "gateway_token_refused", 400,
     Act::PayWithANewCard},
    {"card attached", "checkuseromise", "createcustomeromise", "createcustomeromise", 200,
     Act::PayWithANewCard},
    {"card attached to the member's customer", "checkuseromise_removed", "updatecardomise", "updatecardomise",
     200, Act::PayWithANewCard},
    {"charge of a new card", "checkuseromise", "requestpaymemtcredit", "requestpaymemtcredit_card", 200,
     Act::PayWithANewCard},
    {"charge of the saved card", "checkuseromise_card", "requestpaymemtcredit", "requestpaymemtcredit_card",
     200, Act::PayWithTheSavedCard},
    {"wallet read after the authorization", "checkuseromise_card", "getmemberinfo", "getmemberinfo", 200,
     Act::AuthorizeTheCharge},
    {"saved card removed", "checkuseromise_card", "deletecardomise", "deletecardomise", 200,
     Act::RemoveTheSavedCard},
};

class CardAnswersFuzzTest : public FuzzFixture {
protected:
    void SetUp() override {
        FuzzFixture::SetUp();
        settings.gatewayTokenHost = kGateway;
        settings.gatewayPublicKeyLive = "pkey_live_1";
        settings.gatewayPublicKeyTest = "pkey_test_1";
        settings.gatewayWebsite = "https://vault.example/";
        launchOnRecordings();
        db().SET_DATA("lang", "en");
        myapp.lang = "en";
        signInFromRecordings();
        myapp.MemberInfo = recordedFor("getmemberinfo")["ResultValues"][0];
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
    // The authorization page, as the charge opened it, comes back to the charge's return address.
    void returnFromTheAuthorization() {
        runtime->advance(50);
        const auto views = engine::webViewsIn(*runtime->stage().root());
        ASSERT_EQ(views.size(), 1u) << "the charge opened no authorization page";
        const auto& charge = recordedFor("requestpaymemtcredit_card")["ResultValues"];
        views.front()->finishLoad(charge["linkpostback"].get<std::string>(), true);
        runtime->advance(1300);  // the popup waits a second after the return, then fades
    }
    void act(Act act) {
        switch (act) {
            case Act::PayWithANewCard:
                payWithANewCard();
                return;
            case Act::PayWithTheSavedCard:
                ASSERT_TRUE(tap("pay"));
                return;
            case Act::AuthorizeTheCharge:
                ASSERT_TRUE(tap("pay"));
                returnFromTheAuthorization();
                return;
            case Act::RemoveTheSavedCard:
                ASSERT_TRUE(tap("Remove card"));
                ASSERT_TRUE(answerAlert(1));
                return;
        }
    }
};

}  // namespace

TEST_F(CardAnswersFuzzTest, MutatedAnswersOnTheWayToACharge) {
    uint32_t seed = seedOr(1401);
    for (const CardCase& c : kCases) {
        SCOPED_TRACE(c.what);
        answers = {{"checkuseromise", recordedFor(c.check)},
                   {std::string(kGateway) + "/tokens", recordedFor("gateway_token")},
                   {"requestpaymemtcredit", recordedFor("requestpaymemtcredit_card")}};
        fuzzedStatus = c.status;
        int completed = 0;
        fuzzEndpoint(c.endpoint, recordedFor(c.recorded), seed++, roundsOr(60), [&](int) {
            showCardScreen();
            ASSERT_EQ(scene(), "topup_creditcard");
            act(c.act);
            runtime->advance(kSceneChangeMs);
            const bool ledOn = c.act == Act::AuthorizeTheCharge && scene() == "user_payment_complete";
            completed += ledOn;
            if (!ledOn) {
                EXPECT_EQ(scene(), "topup_creditcard");
            }
            EXPECT_FALSE(runtime->natives().activityIndicator());
        });
        if (c.act == Act::AuthorizeTheCharge) {
            EXPECT_GT(completed, 0) << "no wallet read led on to the result";
        }
        if (HasFailure()) return;
    }
}

}  // namespace app
