// The top-up menu and the bill screens under every back-end fault: what a member sees, that the
// app lives on with touches free, and that the same step works once the fault is cleared.
#include "faulted_topup.h"

using nlohmann::json;

namespace {

constexpr const char* kNotConnect = "ไม่สามารถเชื่อมต่อระบบชำระเงินได้ในขณะนี้ กรุณาลองใหม่ภายหลัง";
constexpr const char* kBalance = "600";  // the demo member's 560 credit and 40 bonus

}  // namespace

TEST(TopupFaultsScenario, MenuKeepsItsFirstFigureAndItsChoicesWhenItsRequestsFail) {
    // One app and one sign-in serve both endpoints and all faults, so each round has to end on the
    // homepage with its fault cleared, where the next one taps topup.
    FaultedApp app;
    signInAndAcceptThePolicy(app);
    for (const char* endpoint : {"getmemberinfo", "paymentlist"}) {
        for (const BackendFault& fault : backendFaults()) {
            SCOPED_TRACE(std::string(endpoint) + " " + fault.name);
            // The fault is set before the tap, so that the requests made as the menu opens already
            // meet it.
            app.setFault(endpoint, fault.name);
            ASSERT_TRUE(app.tap("topup"));
            ASSERT_TRUE(app.waitForScene("mainTopup"));
            ASSERT_TRUE(app.advance(fault.waitMs));
            app.expectQuietFailure(fault);
            // While getmemberinfo fails, this figure cannot come from its answer: the menu has to
            // show the balance it already had.
            EXPECT_TRUE(app.showsText(kBalance)) << app.send({{"cmd", "texts"}}).dump();
            // The fault is still on here, so going on to a bill shows that the choices work
            // without the failed answer.
            chooseAndConfirm(app, 9, "topup_promtpay");
            ASSERT_TRUE(app.advance(1000));
            // Cleared before going back, so the menu is seen again with its requests working: the
            // same balance and no late alert.
            app.clearFault(endpoint);
            ASSERT_TRUE(app.tap("back"));
            ASSERT_TRUE(app.waitForScene("mainTopup"));
            ASSERT_TRUE(app.advance(3000));
            EXPECT_TRUE(app.showsText(kBalance));
            EXPECT_TRUE(app.alerts().empty());
            ASSERT_TRUE(app.tap("back"));
            ASSERT_TRUE(app.waitForScene("homepage"));
            ASSERT_TRUE(app.advance(1000));
        }
    }
}

TEST(TopupFaultsScenario, BillThatCannotBeReadSaysSoAndLeadsBackToTheMenu) {
    // A payment method's number in the menu and the bill screen it leads to.
    struct Bill {
        int method;
        const char* scene;
        const char* shown;  // the line of a bill that came
    };
    // Both lines name 100 baht, so finding one checks the amount as well as the screen.
    const Bill bills[] = {{9, "topup_promtpay", "สแกน QR ชำระ 100 บาท"},
                          {4, "topup_counter", "ชำระเงิน 100 บาท"}};
    FaultedApp app;
    signInAndAcceptThePolicy(app);
    ASSERT_TRUE(app.tap("topup"));
    ASSERT_TRUE(app.waitForScene("mainTopup"));
    for (const Bill& bill : bills) {
        for (const BackendFault& fault : backendFaults()) {
            SCOPED_TRACE(std::string(bill.scene) + " " + fault.name);
            app.setFault("requestpaymemtcredit", fault.name);
            chooseAndConfirm(app, bill.method, bill.scene);
            ASSERT_TRUE(app.advance(fault.waitMs));
            ASSERT_TRUE(app.alive());
            // A network fault brings two alerts, the general network one and then the bill's own;
            // with other faults the bill's own stands alone.
            if (fault.network) app.expectAlerts({{kSorry, kNetworkError}, {kSorry, kNotConnect}});
            else app.expectAlerts({{kSorry, kNotConnect}});
            EXPECT_FALSE(app.activityOn());
            // Nothing taps back here: the app has to leave the failed bill by itself, unlike the
            // good bill below, which is left with a tap.
            ASSERT_TRUE(app.waitForScene("mainTopup"));
            ASSERT_TRUE(app.advance(1000));
            app.clearFault("requestpaymemtcredit");
            // The same choice again without the fault, from the menu the failure led back to,
            // shows that nothing of the failed try blocks the next.
            chooseAndConfirm(app, bill.method, bill.scene);
            EXPECT_TRUE(app.waitForText(bill.shown)) << app.send({{"cmd", "texts"}}).dump();
            EXPECT_FALSE(app.activityOn());
            ASSERT_TRUE(app.tap("back"));
            ASSERT_TRUE(app.waitForScene("mainTopup"));
            ASSERT_TRUE(app.advance(1000));
        }
    }
}
