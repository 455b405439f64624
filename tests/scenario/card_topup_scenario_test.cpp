// The demo member tops up by card on the embedded world, from the dashboard through the top-up
// menu: a new card (its token asked of the gateway over HTTPS), the world's authorization page
// (HTTPS too) confirmed, the result and the wallet up by the amount; the saved card paid again
// and removed; a refused charge and a card refused at tokenization credit nothing.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app_process.h"
#include "authorization_page.h"
#include "demo_member.h"

using nlohmann::json;

namespace {

class CardTopupScenario : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<AppProcess>(QStringList{"--headless", "--drive", "--data", data.path()});
        scenario::signInAsDemo(*app);
        world = app->send({{"cmd", "world"}})["world"];
    }
    void TearDown() override {
        EXPECT_EQ(app->send({{"cmd", "quit"}})["ok"], true);
        EXPECT_TRUE(app->process().waitForFinished(10000));
    }
    bool ok(const json& command) { return app->send(command)["ok"] == true; }
    // The top-up menu from the dashboard, the card screen's back arrow or the result's close
    // button; then the card method, the amount and confirm open the card screen.
    void openCardScreen(int amount) {
        const std::string current = app->send({{"cmd", "scene"}}).value("scene", "");
        if (current == "homepage") {
            ASSERT_TRUE(ok({{"cmd", "tap"}, {"name", "topup"}}));
        } else if (current == "topup_creditcard") {
            ASSERT_TRUE(ok({{"cmd", "tap"}, {"name", "back"}}));
        } else {
            ASSERT_TRUE(ok({{"cmd", "tap"}, {"text", "ปิด"}})) << current;
        }
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"scene", "mainTopup"}, {"timeout_ms", 2000}}));
        app->send({{"cmd", "advance"}, {"ms", 500}});
        if (!policyAccepted) {
            ASSERT_TRUE(ok({{"cmd", "tap"}, {"text", "ยืนยัน"}}));
        }
        policyAccepted = true;
        ASSERT_TRUE(ok({{"cmd", "tap"}, {"name", "method-2"}}));
        ASSERT_TRUE(ok({{"cmd", "tap"}, {"name", "amount-" + std::to_string(amount)}}));
        ASSERT_TRUE(ok({{"cmd", "tap"}, {"name", "confirm"}}));
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"scene", "topup_creditcard"}, {"timeout_ms", 2000}}));
        app->send({{"cmd", "advance"}, {"ms", 500}});
    }
    void fillCard(const std::string& number) {
        const std::map<std::string, std::string> values = {{"card_holder_name", "Ploy & Co"},
                                                           {"card_number", number},
                                                           {"expire_month", "12"},
                                                           {"expire_year", "2031"},
                                                           {"cvc", "123"}};
        int typed = 0;
        const json fields = app->send({{"cmd", "fields"}})["fields"];
        for (const auto& field : fields) {
            auto it = values.find(field.value("name", ""));
            if (it == values.end()) continue;
            ASSERT_EQ(app->send({{"cmd", "type"}, {"field", field["id"]}, {"text", it->second}})["ok"], true);
            ++typed;
        }
        ASSERT_EQ(typed, 5);
    }
    // Pays and waits for the authorization page in the popup; its address.
    std::string payAndOpenPage() {
        EXPECT_EQ(app->send({{"cmd", "tap"}, {"name", "pay"}})["ok"], true);
        for (int i = 0; i < 50; ++i) {
            app->send({{"cmd", "advance"}, {"ms", 100}});
            auto views = app->send({{"cmd", "webViews"}})["webViews"];
            if (!views.empty()) return views[0]["requested"];
        }
        return {};
    }
    // The web view follows the page to where it led and finishes loading it.
    void pageArrivesAt(const std::string& url) {
        ASSERT_EQ(app->send({{"cmd", "webNavigate"}, {"url", url}})["ok"], true);
        ASSERT_EQ(app->send({{"cmd", "webLoad"}, {"ok", true}})["ok"], true);
        app->send({{"cmd", "advance"}, {"ms", 1500}});
    }
    double credit() {
        auto member = app->send({{"cmd", "state"}, {"field", "MemberInfo"}})["value"];
        return member["wallet"]["credit"].get<double>();
    }
    std::string caFile() const { return world.value("gateway.ca_file", ""); }
    bool webViewOpen() { return !app->send({{"cmd", "webViews"}})["webViews"].empty(); }

    QTemporaryDir data;
    std::unique_ptr<AppProcess> app;
    json world;  // the embedded world's settings
    bool policyAccepted = false;
};

TEST_F(CardTopupScenario, NewCardPaysThenTheSavedCardPaysAgainAndIsRemoved) {
    const double before = credit();
    const std::string tokenHost = world.value("gateway.token_host", "");
    ASSERT_EQ(tokenHost.rfind("https://127.0.0.1:", 0), 0u) << tokenHost;
    openCardScreen(100);
    fillCard("4242424242424242");
    app->send({{"cmd", "console"}});
    const std::string link = payAndOpenPage();
    ASSERT_FALSE(link.empty());
    // The token came over TLS from the gateway's HTTPS address, and the page is HTTPS too.
    EXPECT_NE(app->send({{"cmd", "console"}}).dump().find("Call URI = " + tokenHost + "/tokens"),
              std::string::npos);
    EXPECT_EQ(link.rfind("https://127.0.0.1:", 0), 0u) << link;
    const std::string back = submitAuthorizationPage(link, "confirm", caFile());
    EXPECT_TRUE(back.ends_with("/complete")) << back;
    pageArrivesAt(back);
    EXPECT_FALSE(webViewOpen());
    ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"scene", "user_payment_complete"}, {"timeout_ms", 2000}}));
    EXPECT_EQ(credit(), before + 100);

    openCardScreen(200);
    EXPECT_EQ(app->send({{"cmd", "waitFor"}, {"text", "XXXX-XXXX-XXXX-4242"}, {"timeout_ms", 2000}})["ok"],
              true);
    EXPECT_EQ(app->send({{"cmd", "waitFor"}, {"text", "ชำระ 200 บาท"}, {"timeout_ms", 100}})["ok"], true);
    const std::string again = payAndOpenPage();
    ASSERT_FALSE(again.empty());
    pageArrivesAt(submitAuthorizationPage(again, "confirm", caFile()));
    ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"scene", "user_payment_complete"}, {"timeout_ms", 2000}}));
    EXPECT_EQ(credit(), before + 300);

    openCardScreen(100);
    ASSERT_EQ(app->send({{"cmd", "tap"}, {"text", "ลบบัตรนี้"}})["ok"], true);
    ASSERT_EQ(app->send({{"cmd", "answer"}, {"button", 1}})["ok"], true);  // yes
    app->send({{"cmd", "advance"}, {"ms", 1000}});
    auto alerts = app->send({{"cmd", "alerts"}})["alerts"];
    ASSERT_EQ(alerts.size(), 1u) << alerts.dump();
    EXPECT_EQ(alerts[0]["message"], "ลบบัตรเรียบร้อยแล้ว");
    app->send({{"cmd", "answer"}, {"button", 1}});
    EXPECT_EQ(app->send({{"cmd", "waitFor"}, {"text", "MM"}, {"timeout_ms", 2000}})["ok"], true);
}

TEST_F(CardTopupScenario, RefusedChargeAndRefusedCardCreditNothing) {
    const double before = credit();
    openCardScreen(100);
    fillCard("4111111111140011");  // insufficient funds
    const std::string link = payAndOpenPage();
    ASSERT_FALSE(link.empty());
    const std::string landed = submitAuthorizationPage(link, "confirm", caFile());
    EXPECT_TRUE(landed.ends_with("/result")) << landed;
    pageArrivesAt(landed);
    EXPECT_TRUE(webViewOpen());  // not the return address: only the close picture ends it
    ASSERT_EQ(app->send({{"cmd", "tap"}, {"name", "authorization-close"}})["ok"], true);
    app->send({{"cmd", "advance"}, {"ms", 1000}});
    EXPECT_FALSE(webViewOpen());
    EXPECT_EQ(credit(), before);

    ASSERT_EQ(app->send({{"cmd", "tap"}, {"text", "ลบบัตรนี้"}})["ok"], true);
    app->send({{"cmd", "answer"}, {"button", 1}});
    app->send({{"cmd", "advance"}, {"ms", 1000}});
    app->send({{"cmd", "answer"}, {"button", 1}});
    app->send({{"cmd", "advance"}, {"ms", 1000}});
    fillCard("4111111111190016");  // refused by the gateway's fraud check
    ASSERT_EQ(app->send({{"cmd", "tap"}, {"name", "pay"}})["ok"], true);
    json alerts;
    for (int i = 0; i < 30 && alerts.empty(); ++i) {
        app->send({{"cmd", "advance"}, {"ms", 100}});
        alerts = app->send({{"cmd", "alerts"}})["alerts"];
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]["title"], "ไม่สำเร็จ") << app->send({{"cmd", "console"}}).dump();
    EXPECT_EQ(alerts[0]["message"], "card was marked as fraudulent");
    EXPECT_EQ(credit(), before);
}

}  // namespace
