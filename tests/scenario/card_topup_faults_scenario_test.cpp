// The card top-up under every fault of the card gateway's tokens and of the back-end's card
// endpoints: what a member sees, that the app lives on with touches free, and that paying works
// once the fault is cleared.
#include "authorization_page.h"
#include "faulted_topup.h"

using nlohmann::json;

namespace {

constexpr const char* kSavedCard = "XXXX-XXXX-XXXX-4242";
constexpr const char* kNewCardForm = "MM";  // the expiry month's hint

class CardScreen {
public:
    explicit CardScreen(FaultedApp& app) : m_app(app) {}

    // From the menu to the card screen, whose card check has answered.
    void open() {
        chooseAndConfirm(m_app, 2, "topup_creditcard");
        ASSERT_TRUE(m_app.advance(1000));
    }
    // Back to the menu.
    void leave() {
        ASSERT_TRUE(m_app.tap("back"));
        ASSERT_TRUE(m_app.waitForScene("mainTopup"));
        ASSERT_TRUE(m_app.advance(1000));
    }
    void fillCard() {
        for (const auto& [name, text] : {std::pair{"card_holder_name", "Ploy & Co"},
                                         {"card_number", "4242424242424242"},
                                         {"expire_month", "12"},
                                         {"expire_year", "2031"},
                                         {"cvc", "123"}})
            m_app.typeInto(name, text);
    }
    bool authorizationOpen() { return !m_app.send({{"cmd", "webViews"}})["webViews"].empty(); }
    // Pay reaches the authorization page.
    void payAndOpenTheAuthorizationPage() {
        ASSERT_TRUE(m_app.tap("pay"));
        for (int wait = 0; wait < 50 && !authorizationOpen(); ++wait) ASSERT_TRUE(m_app.advance(100));
        ASSERT_TRUE(authorizationOpen()) << m_app.console();
    }
    // Pay reaches the authorization page; closing it starts the screen again.
    void payToTheAuthorizationPage() {
        payAndOpenTheAuthorizationPage();
        closeAuthorization();
    }
    // The member confirms the charge on the open page, which then returns to the app's address.
    void confirmAuthorization() {
        const json views = m_app.send({{"cmd", "webViews"}})["webViews"];
        ASSERT_FALSE(views.empty());
        const std::string caFile = m_app.send({{"cmd", "world"}})["world"].value("gateway.ca_file", "");
        const std::string back = submitAuthorizationPage(views[0]["requested"], "confirm", caFile);
        ASSERT_TRUE(m_app.ok({{"cmd", "webNavigate"}, {"url", back}}));
        ASSERT_TRUE(m_app.ok({{"cmd", "webLoad"}, {"ok", true}}));
        ASSERT_TRUE(m_app.advance(1500));  // the page's wait, and the popup fading out
    }
    // Closing the page starts the screen again, which now shows the saved card.
    void closeAuthorization() {
        ASSERT_TRUE(m_app.tap("authorization-close"));
        ASSERT_TRUE(m_app.waitForText(kSavedCard));
        ASSERT_TRUE(m_app.advance(1000));
    }
    void removeSavedCard() {
        ASSERT_TRUE(m_app.tapText("ลบบัตรนี้"));  // "Delete this card"
        ASSERT_TRUE(m_app.ok({{"cmd", "answer"}, {"button", 1}}));
        ASSERT_TRUE(m_app.advance(1000));
        m_app.expectAlerts({{"สำเร็จ", "ลบบัตรเรียบร้อยแล้ว"}});
        ASSERT_TRUE(m_app.waitForText(kNewCardForm));
    }
    // The screen a failed step leaves: still there, nothing on top, touches free.
    void expectStill() {
        EXPECT_FALSE(m_app.activityOn());
        EXPECT_EQ(m_app.scene(), "topup_creditcard");
        EXPECT_FALSE(authorizationOpen());
    }

private:
    FaultedApp& m_app;
};

void openTheMenu(FaultedApp& app) {
    signInAndAcceptThePolicy(app);
    ASSERT_TRUE(app.tap("topup"));
    ASSERT_TRUE(app.waitForScene("mainTopup"));
    ASSERT_TRUE(app.advance(1000));
}

}  // namespace

TEST(CardTopupFaultsScenario, CardTheGatewayCannotTokenizeKeepsTheFormAndOnlyNoAnswerIsAnnounced) {
    FaultedApp app;
    openTheMenu(app);
    CardScreen card(app);
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        card.open();
        card.fillCard();
        app.setFault("tokens", fault.name, "gateway");
        ASSERT_TRUE(app.tap("pay"));
        ASSERT_TRUE(app.advance(fault.waitMs));
        ASSERT_TRUE(app.alive());
        if (fault.is("wrong-types")) {
            // The token's own fields keep their types: the card is attached and charged.
            ASSERT_TRUE(card.authorizationOpen());
            card.closeAuthorization();
            card.removeSavedCard();
        } else if (fault.network) {
            app.expectAlerts({{"Error", "Cannot connect to server, Please check your internet connection."}});
        } else {
            app.expectAlerts({});
        }
        card.expectStill();
        app.clearFault("tokens", "gateway");
        card.fillCard();
        card.payToTheAuthorizationPage();
        card.removeSavedCard();
        card.leave();
    }
}

TEST(CardTopupFaultsScenario, CardThatCannotBeAttachedKeepsTheFormAndSaysNothingOfItsOwn) {
    FaultedApp app;
    openTheMenu(app);
    CardScreen card(app);
    // A member without a card attaches a first one; after a removal, the next one replaces it.
    const char* attach[] = {"createcustomeromise", "updatecardomise"};
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        card.open();
        card.fillCard();
        for (const char* endpoint : attach) app.setFault(endpoint, fault.name);
        ASSERT_TRUE(app.tap("pay"));
        ASSERT_TRUE(app.advance(fault.waitMs));
        if (fault.is("wrong-types")) {
            // A success with its records retyped is a success: the charge goes on.
            ASSERT_TRUE(card.authorizationOpen());
            card.closeAuthorization();
            card.removeSavedCard();
        } else {
            app.expectQuietFailure(fault);
        }
        card.expectStill();
        for (const char* endpoint : attach) app.clearFault(endpoint);
        card.fillCard();
        card.payToTheAuthorizationPage();
        card.removeSavedCard();
        card.leave();
    }
}

TEST(CardTopupFaultsScenario, CardCheckThatFailsShowsTheFormAndAChargeThatFailsKeepsTheSavedCard) {
    FaultedApp app;
    openTheMenu(app);
    CardScreen card(app);
    card.open();
    card.fillCard();
    card.payToTheAuthorizationPage();
    card.leave();
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(std::string("checkuseromise ") + fault.name);
        app.setFault("checkuseromise", fault.name);
        card.open();
        ASSERT_TRUE(app.advance(fault.waitMs));
        app.expectQuietFailure(fault);
        EXPECT_TRUE(app.showsText(kNewCardForm));
        EXPECT_FALSE(app.showsText(kSavedCard));
        card.leave();
        app.clearFault("checkuseromise");
        card.open();
        EXPECT_TRUE(app.waitForText(kSavedCard));
        card.leave();
    }
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(std::string("requestpaymemtcredit ") + fault.name);
        card.open();
        ASSERT_TRUE(app.waitForText(kSavedCard));
        app.setFault("requestpaymemtcredit", fault.name);
        ASSERT_TRUE(app.tap("pay"));
        ASSERT_TRUE(app.advance(fault.waitMs));
        app.expectQuietFailure(fault);
        card.expectStill();
        EXPECT_TRUE(app.showsText(kSavedCard));
        app.clearFault("requestpaymemtcredit");
        card.payToTheAuthorizationPage();
        card.leave();
    }
}

TEST(CardTopupFaultsScenario, SavedCardThatCannotBeRemovedStaysOnTheScreen) {
    FaultedApp app;
    openTheMenu(app);
    CardScreen card(app);
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        card.open();
        card.fillCard();
        card.payToTheAuthorizationPage();
        app.setFault("deletecardomise", fault.name);
        ASSERT_TRUE(app.tapText("ลบบัตรนี้"));  // "Delete this card"
        ASSERT_TRUE(app.ok({{"cmd", "answer"}, {"button", 1}}));
        ASSERT_TRUE(app.advance(fault.waitMs));
        if (fault.is("wrong-types")) {
            // A success with its (empty) records retyped is a success.
            app.expectAlerts({{"สำเร็จ", "ลบบัตรเรียบร้อยแล้ว"}});
            ASSERT_TRUE(app.waitForText(kNewCardForm));
            app.clearFault("deletecardomise");
            card.leave();
            continue;
        }
        app.expectQuietFailure(fault);
        card.expectStill();
        EXPECT_TRUE(app.showsText(kSavedCard));
        app.clearFault("deletecardomise");
        if (fault.served) {
            // The card went at the back-end: the screen shows the form the next time it opens.
            card.leave();
            card.open();
            EXPECT_TRUE(app.waitForText(kNewCardForm));
        } else {
            card.removeSavedCard();
        }
        card.leave();
    }
}

TEST(CardTopupFaultsScenario, PaidCardWhoseWalletCannotBeReadStaysOnTheScreen) {
    FaultedApp app;
    openTheMenu(app);
    CardScreen card(app);
    card.open();
    card.fillCard();
    card.payToTheAuthorizationPage();
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("getmemberinfo", fault.name);
        card.payAndOpenTheAuthorizationPage();
        card.confirmAuthorization();
        ASSERT_TRUE(app.advance(fault.waitMs));
        app.expectQuietFailure(fault);
        card.expectStill();
        EXPECT_TRUE(app.showsText(kSavedCard));
        app.clearFault("getmemberinfo");
        card.payAndOpenTheAuthorizationPage();
        card.confirmAuthorization();
        ASSERT_TRUE(app.waitForScene("user_payment_complete"));
        ASSERT_TRUE(app.advance(1000));
        ASSERT_TRUE(app.tapText("ปิด"));  // "Close"
        ASSERT_TRUE(app.waitForScene("mainTopup"));
        ASSERT_TRUE(app.advance(1000));
        card.open();
    }
}
