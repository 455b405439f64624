// The card top-up: the token request to the gateway, the card check and its outcomes, the form
// and its first-empty-field alert, the saved card, the charge, the authorization popup and what
// follows it, and removing the card.
#include <gtest/gtest.h>

#include "class/creditcard.h"
#include "class/omise.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "engine/web_view.h"
#include "home_fixture.h"
#include "lib_util_text.h"
#include "ui_fixture.h"

namespace app {

namespace {

// Both the settings and the fake answers are built on this host. The token request is matched on
// the exact text of host plus "/tokens", so a slash added here would break the match.
constexpr const char* kGateway = "https://vault.example";

// Stands for the payment result screen: keeps the parameters it was shown with.
class ResultStandIn final : public engine::Scene {
public:
    // The scene keeps a reference, so the json passed in must outlive every show of the scene.
    explicit ResultStandIn(nlohmann::json& shownWith) : m_shownWith(shownWith) {}
    void show(const engine::SceneEvent& e) override {
        // Parameters are taken in the Will phase; other phases leave the stored value as it is.
        if (e.phase == engine::ScenePhase::Will) m_shownWith = e.params;
    }

private:
    nlohmann::json& m_shownWith;
};

// Fixture for the card screen. Answers are queued on the fake server or gateway first, then the
// screen is driven by taps, and runtime->advance lets the answers arrive.
class CreditCardTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        // The base SetUp runs first, then the gateway settings are put in. The two keys differ, so
        // a request signed with the key of the wrong build mode is noticed.
        settings.gatewayTokenHost = kGateway;
        settings.gatewayPublicKeyLive = "pkey_live_1";
        settings.gatewayPublicKeyTest = "pkey_test_1";
        settings.gatewayWebsite = "https://vault.example/";
    }
    // A card_id of "0" stands for a member record without a card, and other ids for a card on
    // file. The digits "4242" are what the screen shows as XXXX-XXXX-XXXX-4242.
    static nlohmann::json cardRecord(const std::string& cardId, const std::string& brand = "Visa") {
        return {{"card_id", cardId}, {"brand", brand}, {"last_digits", "4242"}};
    }
    // The home screen, then the card screen with the card check answered.
    void openCard(const nlohmann::json& checkAnswer, double amount = 100, const std::string& lang = "en") {
        openHome(memberRecord(), lang);
        // The check is sent while the scene starts, so its answer and the top-up amount must both
        // be in place before gotoScene.
        answer("checkuseromise", checkAnswer);
        myapp.topupValue = amount;
        runtime->scenes().gotoScene(
            "topup_creditcard",
            {.effect = engine::SceneEffect::SlideLeft, .time = 400, .params = {{"paymenttype", 2}}});
        runtime->advance(kSceneChangeMs);
    }
    // ASSERT_TRUE leaves this helper but not the calling test, so after a field that cannot be
    // typed into, the later ones stay empty and the test goes on. The map is walked in key order,
    // not in the order of the form.
    void fill(const std::map<std::string, std::string>& values) {
        for (const auto& [name, text] : values) ASSERT_TRUE(type(name, text)) << name;
    }
    // The holder name has spaces and an ampersand on purpose: sent unescaped, the ampersand would
    // cut the form value after "Ploy ".
    static std::map<std::string, std::string> goodCard() {
        return {{"card_holder_name", "Ploy & Co Ltd"},
                {"card_number", "4242424242424242"},
                {"expire_month", "12"},
                {"expire_year", "2030"},
                {"cvc", "123"}};
    }
    // One answer is queued per call, so a test that sends several token requests queues one before
    // each.
    void gatewayAnswers(int status, const std::string& body) {
        http->answer(std::string(kGateway) + "/tokens", {engine::httpAnswer(status, body)});
    }
    // Picks the token requests out of everything sent, in sending order, so back() is the newest.
    std::vector<engine::FakeHttpClient::Sent> tokenRequests() const {
        std::vector<engine::FakeHttpClient::Sent> found;
        for (const auto& sent : http->sent())
            if (sent.request.url == std::string(kGateway) + "/tokens") found.push_back(sent);
        return found;
    }
    // The name is compared exactly, letter case included, and the first match wins. An absent
    // header gives an empty string, which then fails the comparison in the test.
    static std::string header(const engine::HttpRequest& r, const std::string& name) {
        for (const auto& h : r.headers)
            if (h.name == name) return h.value;
        return {};
    }
    // Null when no web view is on the stage, so the result also tells whether the authorization
    // popup is open.
    std::shared_ptr<engine::WebView> webView() const {
        auto views = engine::webViewsIn(*runtime->stage().root());
        return views.empty() ? nullptr : views.front();
    }
    // The record goes in as an object, unlike the card check, whose payload is an array. The
    // endpoint's spelling must match the one sentTo is asked for.
    void payAnswer(const nlohmann::json& record) { answer("requestpaymemtcredit", success(record)); }
    // Joins the visible texts with bars, for use in failure messages.
    std::string cardScreenTexts() const {
        std::string all;
        for (const auto& t : shownTexts()) all += t + "|";
        return all;
    }
};

// ---- the token request

TEST_F(CreditCardTest, TokenRequestCarriesTheCardEncodedWithTheKeyOfTheBuildMode) {
    // omise::token is called directly here, so launching is enough and no card screen is opened.
    launch();
    for (const auto& [mode, key] : {std::pair{"dev", "pkey_test_1"}, std::pair{"pro", "pkey_live_1"}}) {
        SCOPED_TRACE(mode);
        // The mode changes between two requests of one launch, so the key has to be picked at each
        // request and not kept from the start.
        myapp.buildMode = mode;
        gatewayAnswers(200, R"({"object":"token","id":"tokn_1"})");
        nlohmann::json got;
        omise::token({{"card_holder_name", "Ploy & Co Ltd"},
                      {"card_number", "4242424242424242"},
                      {"cvc", "123"},
                      {"expire_month", "12"},
                      {"expire_year", "2030"}},
                     [&](const nlohmann::json& a) { got = a; });
        runtime->advance(50);
        EXPECT_EQ(got["id"], "tokn_1");
        // The requests of both passes may be in the list, hence the newest one.
        const auto sent = tokenRequests().back().request;
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(header(sent, "Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(header(sent, "Accept-Language"), "en-US");
        // The expected value uses the same encoder as the helper library, so the fixed text after
        // the loop checks that encoder on its own: 11 bytes give 16 characters with one padding
        // sign.
        EXPECT_EQ(header(sent, "Authorization"), "Basic " + base64Encode(key));
        // Each pair is followed by the separator, the last one too.
        EXPECT_TRUE(sent.body.ends_with("&"));
        // Decoding must give back the full holder name, which shows that its ampersand and spaces
        // were escaped.
        auto form = formOf(sent.body);
        EXPECT_EQ(form["card[name]"], "Ploy & Co Ltd");
        EXPECT_EQ(form["card[number]"], "4242424242424242");
        EXPECT_EQ(form["card[security_code]"], "123");
        EXPECT_EQ(form["card[expiration_month]"], "12");
        EXPECT_EQ(form["card[expiration_year]"], "2030");
    }
    EXPECT_EQ(base64Encode("pkey_test_1"), "cGtleV90ZXN0XzE=");
}

TEST_F(CreditCardTest, TokenAnswersReachTheCallbackWhateverTheStatus) {
    launch();
    struct Case {
        int status;
        std::string body;
        nlohmann::json expected;
    };
    // A refusal with a readable body is passed on as it came. A body that is not JSON, or no body
    // at all, arrives as a null json, with status 200 as well as 502.
    for (const Case& c :
         {Case{400,
               R"({"object":"error","message":"number is invalid"})",
               {{"object", "error"}, {"message", "number is invalid"}}},
          Case{200, "<html>busy</html>", nlohmann::json()}, Case{502, "", nlohmann::json()}}) {
        SCOPED_TRACE(c.status);
        gatewayAnswers(c.status, c.body);
        int calls = 0;
        // Starts as a text so that a null from the callback can be told from a callback that did
        // not run.
        nlohmann::json got = "untouched";
        // Switched on by hand, since no screen does it here; omise::token must switch it off once
        // the answer is in.
        runtime->natives().setActivityIndicator(true);
        omise::token({{"card_number", "4242"}}, [&](const nlohmann::json& a) { got = a, ++calls; });
        runtime->advance(50);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, c.expected);
        EXPECT_FALSE(runtime->natives().activityIndicator());
        // An HTTP error status is left to the caller to report; no alert is raised at this level.
        EXPECT_TRUE(alerts().empty());
    }
}

TEST_F(CreditCardTest, NetworkFailureShowsTheErrorAlertAndNeverCallsBack) {
    launch();
    // No HTTP answer exists in this case, in contrast to an error status, so omise::token itself
    // tells the user.
    http->answer(std::string(kGateway) + "/tokens", {engine::httpFailure(engine::HttpOutcome::NetworkError)});
    runtime->natives().setActivityIndicator(true);
    int calls = 0;
    omise::token({{"card_number", "4242"}}, [&](const nlohmann::json&) { ++calls; });
    runtime->advance(50);
    // A caller cannot count on the callback for its cleaning up. The indicator has to be cleared
    // before the request gives up.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(runtime->natives().activityIndicator());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, "Error");
    EXPECT_EQ(alerts()[0].message, "Cannot connect to server, Please check your internet connection.");
    EXPECT_EQ(alerts()[0].buttons, std::vector<std::string>{"OK"});
}

TEST_F(CreditCardTest, ConsoleNeverShowsCardDataOrKey) {
    openCard(success(nlohmann::json::array()));
    // Throws away what opening the screen has logged, so the lines read later come from the
    // payment alone.
    runtime->console().drain();
    fill(goodCard());
    gatewayAnswers(200, R"({"object":"token","id":"tokn_secret9"})");
    // The attach fails, which ends the flow right after the token has been received and passed on.
    answer("createcustomeromise", failure());
    ASSERT_TRUE(tap("pay"));
    runtime->advance(100);
    ASSERT_EQ(tokenRequests().size(), 1u);
    std::string all;
    for (const auto& line : runtime->console().drain()) all += line + "\n";
    // The request must leave some trace in the log; otherwise the searches below would pass on an
    // empty console.
    EXPECT_NE(all.find("/tokens"), std::string::npos);
    // Short values such as "123" and "2030" are searched as plain text, so an unrelated log line
    // with these digits would fail as well. The key is looked for both plain and in its header
    // encoding.
    for (const std::string& secret :
         {std::string("4242424242424242"), std::string("123"), std::string("2030"),
          std::string("tokn_secret9"), std::string("pkey_live_1"), base64Encode("pkey_live_1")})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

// ---- the card check and the form

TEST_F(CreditCardTest, CardCheckOutcomesChooseTheBlockAndHowANewCardIsAttached) {
    struct Case {
        const char* name;
        nlohmann::json check;
        bool form;
        const char* attach;  // the endpoint a new card goes to
    };
    // A failed check is handled like a member without a record: the form appears and the card is
    // attached by creating a customer. A record without a card leads to an update instead.
    for (const Case& c :
         {Case{"no record", success(nlohmann::json::array()), true, "createcustomeromise"},
          Case{"record, no card", success(nlohmann::json::array({cardRecord("0")})), true, "updatecardomise"},
          Case{"failed check", failure(), true, "createcustomeromise"},
          Case{"card on file", success(nlohmann::json::array({cardRecord("card_1")})), false, ""}}) {
        SCOPED_TRACE(c.name);
        openCard(c.check);
        EXPECT_EQ(sentTo("checkuseromise").back()["mem_id"], "7");
        // The form and the saved card exclude each other, so each case expects exactly one of
        // them.
        EXPECT_EQ(field("card_number") != nullptr, c.form);
        EXPECT_EQ(shows("XXXX-XXXX-XXXX-4242"), !c.form);
        EXPECT_EQ(shows("Remove card"), !c.form);
        if (c.form) {
            fill(goodCard());
            gatewayAnswers(200, R"({"object":"token","id":"tokn_7"})");
            // The attach is made to fail, so the run stops there and no charge request may follow.
            answer(c.attach, failure());
            ASSERT_TRUE(tap("pay"));
            runtime->advance(100);
            auto sent = sentTo(c.attach);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0]["omisetoken"], "tokn_7");
            EXPECT_EQ(sent[0]["mem_id"], "7");
            // The other attach endpoint must stay unused.
            EXPECT_TRUE(
                sentTo(std::string(c.attach) == "updatecardomise" ? "createcustomeromise" : "updatecardomise")
                    .empty());
            EXPECT_TRUE(sentTo("requestpaymemtcredit").empty());  // a failed attach stops
            EXPECT_FALSE(runtime->natives().activityIndicator());
        }
        // Ends this run so the next case starts with fresh counts: "createcustomeromise" is
        // expected exactly once in the first case and once again in the third.
        stop();
    }
}

TEST_F(CreditCardTest, FirstEmptyFieldIsNamedAndNothingGoesToTheGateway) {
    openCard(success(nlohmann::json::array()));
    for (const auto& f : {"card_holder_name", "card_number", "expire_month", "expire_year", "cvc"})
        EXPECT_TRUE(field(f)) << f;
    EXPECT_EQ(field("card_number")->inputType(), engine::InputType::Number);
    EXPECT_EQ(field("cvc")->inputType(), engine::InputType::Number);
    EXPECT_EQ(field("card_holder_name")->inputType(), engine::InputType::Default);
    EXPECT_TRUE(shows("MM"));
    // Number, year and security code stay empty. The alert names the number alone, the first gap
    // in form order, and by its label rather than its field name.
    fill({{"card_holder_name", "Ploy"}, {"expire_month", "12"}});
    ASSERT_TRUE(tap("pay"));
    runtime->advance(50);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, "Warning");
    EXPECT_EQ(alerts()[0].message, "Please fill in: Card number.");
    EXPECT_TRUE(tokenRequests().empty());
}

TEST_F(CreditCardTest, HintStepsAsideWhileTheFieldHasTheFocusAndReturnsOverAnEmptyField) {
    openCard(success(nlohmann::json::array()));
    auto f = field("expire_year");
    ASSERT_TRUE(f);
    EXPECT_TRUE(shows("YYYY"));
    // Focus alone hides the hint, before anything is typed. Leaving the field brings it back if
    // the text is still empty, but not after "2031" has been entered.
    f->userBegan();
    EXPECT_FALSE(shows("YYYY"));
    f->userEnded();
    EXPECT_TRUE(shows("YYYY"));
    f->userBegan();
    f->userTyped("2031");
    f->userEnded();
    EXPECT_FALSE(shows("YYYY"));
}

TEST_F(CreditCardTest, GatewayRefusalShowsItsMessageUnderFail) {
    openCard(success(nlohmann::json::array()));
    fill(goodCard());
    // The gateway's own message is shown unchanged, and the flow ends before the card is attached
    // to the member.
    gatewayAnswers(400, R"({"object":"error","code":"invalid_card","message":"number is invalid"})");
    ASSERT_TRUE(tap("pay"));
    runtime->advance(100);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, "Failed");
    EXPECT_EQ(alerts()[0].message, "number is invalid");
    EXPECT_TRUE(sentTo("createcustomeromise").empty());
    EXPECT_FALSE(runtime->natives().activityIndicator());
}

// ---- the saved card

TEST_F(CreditCardTest, BrandPictureIgnoresLetterCase) {
    // Unknown and empty brands fall back to the Visa picture, so a picture is found for every
    // brand text.
    for (const auto& [brand, picture] :
         {std::pair{"VISA", "assets/visa_icon.jpg"}, std::pair{"MasterCard", "assets/mastercard_icon.jpg"},
          std::pair{"jCb", "assets/jcb_icon.jpg"}, std::pair{"American Express", "assets/visa_icon.jpg"},
          std::pair{"", "assets/visa_icon.jpg"}})
        EXPECT_EQ(brandPicture(brand), picture) << brand;
    // The table calls the function directly; this part checks that the screen passes it the brand
    // of the record.
    openCard(success(nlohmann::json::array({cardRecord("card_1", "MasterCard")})));
    auto brand = findOf<engine::Image>(runtime->stage().root(),
                                       [](const engine::Image& i) { return i.testName() == "card-brand"; });
    ASSERT_TRUE(brand);
    EXPECT_EQ(brand->file(), "assets/mastercard_icon.jpg");
}

TEST_F(CreditCardTest, PayButtonReadsThePlainAmount) {
    // The amount is a double of 1000 and must read "1000", without decimals or a thousands
    // separator, in both languages.
    for (const auto& [lang, label] : {std::pair{"en", "Pay 1000 THB"}, std::pair{"th", "ชำระ 1000 บาท"}}) {
        openCard(success(nlohmann::json::array({cardRecord("card_1")})), 1000, lang);
        EXPECT_TRUE(shows(label)) << cardScreenTexts();
        stop();
    }
}

TEST_F(CreditCardTest, SecureLineOpensTheGatewaysWebSite) {
    openCard(success(nlohmann::json::array({cardRecord("card_1")})));
    ASSERT_TRUE(tap("Payments secured by Omise"));
    // The address opened is gatewayWebsite from the settings, not the host for tokens.
    EXPECT_EQ(runtime->natives().openedUrls(), std::vector<std::string>{"https://vault.example/"});
}

TEST_F(CreditCardTest, DeleteAsksFirstThenRemovesAndShowsTheFormAgain) {
    openCard(success(nlohmann::json::array({cardRecord("card_1")})));
    ASSERT_TRUE(tap("Remove card"));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, "Remove this card from your account?");
    // An answered alert leaves the list, which is why a count of one is expected again after the
    // next question and its follow-up.
    ASSERT_TRUE(answerAlert(2));  // cancel
    runtime->advance(50);
    EXPECT_TRUE(sentTo("deletecardomise").empty());

    ASSERT_TRUE(tap("Remove card"));
    // Both answers are queued before the confirmation, because the removal is followed by a new
    // card check without further input.
    answer("deletecardomise", success(nlohmann::json::array()));
    answer("checkuseromise", success(nlohmann::json::array()));
    ASSERT_TRUE(answerAlert(1));
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(sentTo("deletecardomise").size(), 1u);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, "Your card has been removed.");
    // One check from opening the screen and one after the removal; the second, empty answer brings
    // the form back.
    EXPECT_EQ(sentTo("checkuseromise").size(), 2u);
    EXPECT_TRUE(field("card_number"));
    EXPECT_FALSE(shows("XXXX-XXXX-XXXX-4242"));
    EXPECT_FALSE(runtime->natives().activityIndicator());
}

// ---- the charge and the authorization popup

TEST_F(CreditCardTest, ReturnAddressLoadedEndsThePopupAsSuccessAndReadsTheWallet) {
    openCard(success(nlohmann::json::array({cardRecord("card_1")})));
    payAnswer({{"link", "https://pay.example/a"}, {"linkpostback", "https://pay.example/back"}});
    ASSERT_TRUE(tap("pay"));
    runtime->advance(50);
    auto sent = sentTo("requestpaymemtcredit");
    ASSERT_EQ(sent.size(), 1u);
    // The amount comes from myapp.topupValue and the payment type from the parameters the scene
    // was opened with; numbers arrive at the server as text.
    EXPECT_EQ(sent[0]["amount"], "100");
    EXPECT_EQ(sent[0]["paymenttype"], "2");
    EXPECT_EQ(sent[0]["mem_type"], "1");
    auto web = webView();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->requestedUrl(), "https://pay.example/a");

    // Near misses of the return address do not end it; a failing page is told and stays.
    web->finishLoad("https://pay.example/a", true);
    web->finishLoad("https://pay.example/back?status=declined", true);
    web->navigate("https://pay.example/back");
    // Longer than the one second that passes between the return address and the closing, so a
    // close started by one of these loads would have shown by now.
    runtime->advance(1500);
    EXPECT_TRUE(webView());
    web->finishLoad("https://pay.example/x", false, "host not found");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, "Error!");
    EXPECT_EQ(alerts()[0].message, "host not found");
    answerAlert(1);

    nlohmann::json resultParams;
    // The result screen and the new wallet answer must be ready before the return address loads,
    // since that load starts the closing.
    runtime->scenes().registerScene("user_payment_complete",
                                    [&] { return std::make_shared<ResultStandIn>(resultParams); });
    answerMembersWith({{"mb_mem_id", 7},
                       {"member_type", 1},
                       {"name", "Ploy Chaiyo"},
                       {"wallet", {{"credit", 660}, {"bonus", 40}, {"point", 120}}}});
    web->finishLoad("https://pay.example/back", true);
    // At 990 ms the popup is still open and the wallet still has the old 560. The next 20 ms pass
    // the one-second mark, and 250 ms more leave time for the popup to go.
    runtime->advance(990);
    EXPECT_TRUE(webView());
    EXPECT_EQ(myapp.MemberInfo["wallet"]["credit"], 560);
    runtime->advance(20 + 250);
    EXPECT_FALSE(webView());
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(myapp.MemberInfo["wallet"]["credit"], 660);
    EXPECT_EQ(scene(), "user_payment_complete");
    // The whole parameter object is compared, so an extra parameter would fail too.
    EXPECT_EQ(resultParams, nlohmann::json({{"credit", true}}));
}

TEST_F(CreditCardTest, WithoutReturnAddressOnlyTheClosePictureEndsThePopupAsFailure) {
    openCard(success(nlohmann::json::array({cardRecord("card_1")})));
    payAnswer({{"link", "https://pay.example/a"}});
    ASSERT_TRUE(tap("pay"));
    runtime->advance(50);
    auto web = webView();
    ASSERT_TRUE(web);
    web->finishLoad("", true);
    web->finishLoad("https://pay.example/a", true);
    // Twice the one-second wait used after a return address, to show that no close is pending.
    runtime->advance(2000);
    ASSERT_TRUE(webView());
    // Closing by hand starts the screen again, and that start asks for the card check once more.
    answer("checkuseromise", success(nlohmann::json::array({cardRecord("card_1")})));
    ASSERT_TRUE(tap("authorization-close"));
    runtime->advance(kSceneChangeMs);
    EXPECT_FALSE(webView());
    EXPECT_EQ(scene(), "topup_creditcard");
    EXPECT_EQ(sentTo("checkuseromise").size(), 2u);  // the screen started again
    EXPECT_TRUE(shows("XXXX-XXXX-XXXX-4242"));
}

TEST_F(CreditCardTest, FailedChargeLeavesTheMemberOnTheScreen) {
    openCard(success(nlohmann::json::array({cardRecord("card_1")})));
    // Without a successful charge answer there is no link to open, so no popup appears and the
    // indicator must not be left running.
    answer("requestpaymemtcredit", failure());
    ASSERT_TRUE(tap("pay"));
    runtime->advance(50);
    EXPECT_FALSE(webView());
    EXPECT_FALSE(runtime->natives().activityIndicator());
    EXPECT_EQ(scene(), "topup_creditcard");
}

}  // namespace

}  // namespace app
