// The top-up menu (refund policy, method and amount rules, the confirm label and its checks, the
// balance header, the back arrow), the PromptPay and counter bills (request, picture file, save,
// barcode line, failure), and the way to the payment result when the bill on view is paid.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "class/db.h"
#include "class/mywallet.h"
#include "class/payment_on_view.h"
#include "engine/image.h"
#include "engine/text.h"
#include "engine/widgets/scroll_view.h"
#include "home_fixture.h"
#include "ui_fixture.h"
#include "view/topup_counter.h"

namespace app {

namespace {

// Plays a member topping up: touches choose a method and an amount, scripted back-end answers and
// pushes drive the bill screens, and the results are read from labels, alerts and sent requests.
// The chosen amount travels from the menu to the bill in myapp.topupValue, and the ref of the bill
// shown is held by paymentOnView(). Tests start with openHome or openMenu; openBill then skips the
// menu by setting the amount itself. Answers have to be in place before a screen opens, because
// the bill is requested on opening.
constexpr const char* kQrUrl = "https://pay.example/payment/r1/qr.png";
constexpr const char* kBarcodeUrl = "https://pay.example/payment/r2/barcode.png";

// Makes a solid black PNG of the given size in memory, so that a scripted answer carries a picture
// that really decodes and has known proportions.
std::string pngBytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device that is already open for writing.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class TopupTest : public HomeFixture {
protected:
    // Opens the menu with the refund policy already accepted, unless a test wants the first visit
    // with its popup. The acceptance is stored before the scene opens, since the menu decides on
    // the popup then.
    void openMenu(bool policyAccepted = true, const std::string& lang = "th") {
        openHome(memberRecord(), lang);
        if (policyAccepted) db().SET_DATA("policy", "accept");
        go("mainTopup");
        ASSERT_EQ(scene(), "mainTopup");
    }
    // Waits out the scene change, so the caller can check or touch the new screen straight away.
    void go(const std::string& name, const nlohmann::json& params = nullptr) {
        runtime->scenes().gotoScene(name, {.effect = engine::SceneEffect::SlideLeft, .params = params});
        runtime->advance(kSceneChangeMs);
    }
    // Taps by test name rather than by shown text, which changes with the language and with the
    // chosen amount.
    void touch(const std::string& name) {
        ASSERT_TRUE(drive({{"cmd", "tap"}, {"name", name}})["ok"] == true) << name;
        runtime->advance(20);
    }
    // Reads the text on the confirm button by position: the button is found by its test name, then
    // the first text whose centre lies within one point of it on both axes. The menu scene must
    // exist; without a matching text the result is empty.
    std::string confirmLabel() const {
        auto menu = runtime->scenes().scene("mainTopup");
        auto confirm = findOf<engine::DisplayObject>(menu->view(),
                                                     [](const auto& o) { return o.testName() == "confirm"; });
        // The label is drawn over the button, at its centre.
        auto label = findOf<engine::Text>(menu->view(), [&](const engine::Text& t) {
            return std::abs(t.y() - confirm->y()) < 1 && std::abs(t.x() - confirm->x()) < 1;
        });
        return label ? label->text() : "";
    }
    // Messages in the order of the alerts, so comparing with a one-element list checks both the
    // wording and that no second alert was shown.
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> texts;
        for (const auto& a : alerts()) texts.push_back(a.message);
        return texts;
    }
    void closeAlerts() {
        while (!alerts().empty()) answerAlert(1);
        runtime->advance(20);
    }
    // The bill screen of `paymenttype` with the back-end's answer.
    void openBill(int paymenttype, const nlohmann::json& record, int amount = 1000) {
        // Amount and answer come first because the screen uses both as it opens. Type 9 leads to
        // the PromptPay screen, other types to the counter screen; the extra 500 ms leaves time
        // for the bill and then its picture to arrive.
        myapp.topupValue = amount;
        answer("requestpaymemtcredit", success(record));
        go(paymenttype == 9 ? "topup_promtpay" : "topup_counter", {{"paymenttype", paymenttype}});
        runtime->advance(500);
    }
    static nlohmann::json qrBill(const std::string& ref = "r1") { return {{"ref", ref}, {"link", kQrUrl}}; }
    // Finds the downloaded picture by the start of its file name, PPQR for the QR code and BC for
    // the barcode. It is null when no such picture is on the screen, which is how a failed
    // download is checked.
    std::shared_ptr<engine::Image> cachedPicture(const std::string& scene) const {
        return findOf<engine::Image>(runtime->scenes().scene(scene)->view(), [](const engine::Image& i) {
            return i.file().starts_with("PPQR") || i.file().starts_with("BC");
        });
    }
};

}  // namespace

TEST_F(TopupTest, OnAFirstVisitConfirmWaitsForThePolicyAndLaterVisitsOpenNoPopup) {
    openMenu(false);
    // The flag is true while acceptance is still awaited and turns false once the popup is
    // confirmed.
    EXPECT_EQ(myapp.policy, true);
    // With a method and an amount chosen, only the policy can still hold the confirm button back.
    touch("method-9");
    touch("amount-100");
    ASSERT_TRUE(drive({{"cmd", "tap"}, {"name", "confirm"}})["ok"] == true);
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "mainTopup");
    EXPECT_TRUE(alerts().empty());

    ASSERT_TRUE(tap(dict("confirm")));  // the popup's button lies above the screen's
    runtime->advance(100);
    EXPECT_EQ(myapp.policy, false);
    EXPECT_EQ(db().GET_DATA("policy"), "accept");

    // Leaving and coming back shows that the stored acceptance, not just the closed popup, keeps
    // the policy away.
    go("homepage");
    go("mainTopup");
    EXPECT_EQ(myapp.policy, false);
    EXPECT_TRUE(popupTexts().empty());
}

TEST_F(TopupTest, TheCardMethodRefusesFiftyInEitherOrderAndTheLabelFollowsTheAmount) {
    struct Case {
        std::vector<std::string> touches;
        bool refused;
        // The amount left after the touches. Taking 50 first and then method 2 clears it to 0,
        // while 200, method 2 and then 50 keeps 200, because the refused touch leaves the earlier
        // choice standing.
        double topupValue;
        std::string label;
    };
    const std::string pay = dict("lpay"), baht = dict("baht");
    const Case cases[] = {
        {{"amount-50", "method-2"}, true, 0, dict("confirm")},
        {{"method-2", "amount-50"}, true, 0, dict("confirm")},
        {{"amount-200", "method-2", "amount-50"}, true, 200, pay + " 200 " + baht},
        {{"amount-100", "method-2"}, false, 100, pay + " 100 " + baht},
        {{"method-9", "amount-50"}, false, 50, pay + " 50 " + baht},
        {{"amount-50", "method-4"}, false, 50, pay + " 50 " + baht},
        {{"method-4", "amount-1000"}, false, 1000, pay + " 1,000 " + baht},
    };
    openMenu();
    for (const Case& c : cases) {
        // Going by way of the homepage clears the method and amount of the case before.
        go("homepage");
        go("mainTopup");
        for (const auto& name : c.touches) touch(name);
        EXPECT_EQ(alertTexts(),
                  c.refused ? std::vector<std::string>{dict("topupnotice")} : std::vector<std::string>{})
            << c.touches.front();
        EXPECT_EQ(myapp.topupValue, c.topupValue) << c.touches.front();
        EXPECT_EQ(confirmLabel(), c.label) << c.touches.front();
        // An alert left open would be counted among those of the next case.
        closeAlerts();
    }
    EXPECT_TRUE(shows("1000 ฿"));
}

TEST_F(TopupTest, ConfirmAsksForTheMethodBeforeTheAmountThenOpensTheMethodsScreen) {
    openMenu();
    ASSERT_TRUE(drive({{"cmd", "tap"}, {"name", "confirm"}})["ok"] == true);
    // Both choices are missing here, yet only the method is asked for: the checks stop at the
    // first failure.
    EXPECT_EQ(alertTexts(), std::vector<std::string>{dict("nonselectmed")});
    closeAlerts();
    touch("method-4");
    ASSERT_TRUE(drive({{"cmd", "tap"}, {"name", "confirm"}})["ok"] == true);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{dict("nonselectprice")});
    closeAlerts();
    touch("amount-500");
    ASSERT_TRUE(drive({{"cmd", "tap"}, {"name", "confirm"}})["ok"] == true);
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "topup_counter");
    EXPECT_EQ(myapp.topupValue, 500);
    ASSERT_EQ(sentTo("requestpaymemtcredit").size(), 1u);
    // The whole field map is compared, so an extra field fails as well as a wrong one. Touching
    // method-4 and amount-500 gives paymenttype 4 and amount 500.
    EXPECT_EQ(sentTo("requestpaymemtcredit")[0],
              (std::map<std::string, std::string>{{"amount", "500"},
                                                  {"paymenttype", "4"},
                                                  {"mem_id", "7"},
                                                  {"mem_type", "1"},
                                                  {"mem_token", "TOKEN"}}));
}

TEST_F(TopupTest, TheBalanceShowsPlainFirstAndCountsUpAfterAFreshRead) {
    openHome();
    db().SET_DATA("policy", "accept");
    // One figure is a number and the other a text, and both must count: 1200 + 34 shows as 1234,
    // without a thousands separator.
    myapp.MemberInfo["wallet"] = {{"credit", 1200}, {"bonus", "34"}};
    answer("getmemberinfo", failure());
    go("mainTopup");
    auto figure = mywallet.balance["topup-balanced"].lock();
    ASSERT_TRUE(figure);
    // Longer than the count-up takes, so a figure that had started counting would have changed by
    // now.
    runtime->advance(2100);
    EXPECT_EQ(figure->text(), "1234");  // a failed read leaves the first figure

    auto member = memberRecord();
    member["wallet"] = {{"credit", 2000}, {"bonus", 500}};
    answer("getmemberinfo", success(nlohmann::json::array({member})));
    go("homepage");
    go("mainTopup");
    // Look the figure up again, as the new visit may have put another text under this key.
    figure = mywallet.balance["topup-balanced"].lock();
    runtime->advance(1000);
    // The target is 2000 + 500. Halfway through the count-up it must not be reached yet; 1100 ms
    // later it must be, now with the separator.
    EXPECT_NE(figure->text(), "2,500");  // still counting
    runtime->advance(1100);
    EXPECT_EQ(figure->text(), "2,500");
    ASSERT_FALSE(sentTo("paymentlist").empty());
    EXPECT_EQ(sentTo("paymentlist").back(),
              (std::map<std::string, std::string>{
                  {"mem_id", "7"}, {"mem_type", "1"}, {"type", "app"}, {"mem_token", "TOKEN"}}));
}

TEST_F(TopupTest, TheBackArrowActsOnTouchAndTheNextVisitStartsWithNothingChosen) {
    openMenu();
    touch("method-9");
    touch("amount-200");
    auto back = findOf<engine::DisplayObject>(runtime->scenes().scene("mainTopup")->view(),
                                              [](const auto& o) { return o.testName() == "back"; });
    ASSERT_TRUE(back);
    // Only the start of the touch is sent, so the scene change below proves that the arrow does
    // not wait for the finger to lift.
    runtime->queueTouch(engine::TouchPhase::Began, {back->x(), back->y()});
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "homepage");
    EXPECT_EQ(myapp.topupValue, 0);
    // Finish the touch that was begun above, so that it is not still held down when the next taps
    // come.
    runtime->queueTouch(engine::TouchPhase::Ended, {back->x(), back->y()});
    go("mainTopup");
    EXPECT_EQ(confirmLabel(), dict("confirm"));
    ASSERT_TRUE(drive({{"cmd", "tap"}, {"name", "confirm"}})["ok"] == true);
    // Being asked for the method, not the amount, shows that the method was forgotten too.
    EXPECT_EQ(alertTexts(), std::vector<std::string>{dict("nonselectmed")});
}

TEST_F(TopupTest, ThePromptPayBillShowsTheAmountPlainAndANewQrFileEveryVisitSavedOnEachTap) {
    openHome(memberRecord(), "en");
    http->answer(kQrUrl, {engine::httpAnswer(200, pngBytes(200, 200))});
    // The picture's file name is made from the wall clock, so the time is fixed before the bill
    // opens: 1700000000 gives PPQR1700000000.jpg.
    runtime->clock().setWallSeconds(1700000000);
    openBill(9, qrBill());
    EXPECT_TRUE(shows("Scan to Pay 1000 THB"));
    auto qr = cachedPicture("topup_promtpay");
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->file(), "PPQR1700000000.jpg");
    // The code takes 0.35 of the screen width when underSize is 1 and 0.4 otherwise; on a width of
    // 320 that is 112 or 128 points.
    EXPECT_DOUBLE_EQ(qr->width(), W() * (myapp.underSize == 1 ? 0.35 : 0.4));

    ASSERT_TRUE(tap(dict("savebtn")));
    runtime->advance(20);
    ASSERT_TRUE(tap(dict("savebtn")));
    runtime->advance(20);
    const auto& saved = runtime->natives().photoLibrary().saved();
    ASSERT_EQ(saved.size(), 2u);
    // Each tap saves under a new name, so the second copy does not replace the first.
    EXPECT_NE(saved[0].name, saved[1].name);
    EXPECT_EQ(runtime->natives().toasts().size(), 2u);
    EXPECT_EQ(runtime->natives().toasts()[0].text, "QR code Promtpay has saved to your photo gallery");

    ASSERT_TRUE(tap("back"));
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "mainTopup");
    // Moving the clock 42 seconds on must show up in the next file name; a picture reused from the
    // first visit would keep the old one.
    runtime->clock().setWallSeconds(1700000042);
    http->answer(kQrUrl, {engine::httpAnswer(200, pngBytes(200, 200))});
    openBill(9, qrBill("r3"));
    EXPECT_EQ(sentTo("requestpaymemtcredit").size(), 2u);
    ASSERT_TRUE(cachedPicture("topup_promtpay"));
    EXPECT_EQ(cachedPicture("topup_promtpay")->file(), "PPQR1700000042.jpg");
}

TEST_F(TopupTest, AFailedRequestIsToldAndLeadsBackToTheMenuAndAFailedPictureIsSilent) {
    openHome();
    myapp.topupValue = 100;
    // A refusal, a success that holds a list where a single record belongs, and a bare list in
    // place of an answer object must all end in the same alert.
    for (const auto& bad : {failure(), success(nlohmann::json::array({qrBill()})), nlohmann::json::array()}) {
        answer("requestpaymemtcredit", bad);
        go("topup_promtpay", {{"paymenttype", 9}});
        ASSERT_EQ(alerts().size(), 1u) << bad.dump();
        EXPECT_EQ(alerts()[0].title, dict("sorry"));
        EXPECT_EQ(alerts()[0].message, dict("not_connect"));
        EXPECT_FALSE(runtime->natives().activityIndicator());
        // Without a bill there is nothing to save, so the save button must not appear.
        EXPECT_FALSE(shows(dict("savebtn")));
        // The way back to the menu starts with closing the alert.
        answerAlert(1);
        runtime->advance(kSceneChangeMs);
        EXPECT_EQ(scene(), "mainTopup");
    }

    // Here the bill itself arrives and only its picture fails: no alert is shown, and the barcode
    // digits stay away together with the picture.
    http->answer(kBarcodeUrl, {engine::httpAnswer(404, "gone")});
    openBill(4, {{"ref", "r2"}, {"link", kBarcodeUrl}, {"textbarcode", "12345\r67890\r"}});
    EXPECT_TRUE(alerts().empty());
    EXPECT_FALSE(cachedPicture("topup_counter"));
    EXPECT_FALSE(shows(" 12345 67890"));
}

TEST_F(TopupTest, TheCounterBillJoinsTheBarcodePiecesAndScrollsOnlyOnANarrowScreen) {
    // The text is cut at each carriage return and every non-empty piece gets one space before it,
    // hence the leading space. Empty pieces from doubled or leading returns add nothing, and a
    // last piece without a return still counts. Null or a number gives an empty line.
    EXPECT_EQ(barcodeLine("12345\r67890\r"), " 12345 67890");
    EXPECT_EQ(barcodeLine("\r\r|0105\r000001\r\r5000"), " |0105 000001 5000");
    EXPECT_EQ(barcodeLine(nullptr), "");
    EXPECT_EQ(barcodeLine(12345), "");

    openHome(memberRecord(), "en");
    // The same bill is shown with underSize 0 and 1; only the scroll lock at the end may differ.
    for (int narrow : {0, 1}) {
        myapp.underSize = narrow;
        http->answer(kBarcodeUrl, {engine::httpAnswer(200, pngBytes(600, 160))});
        openBill(4, {{"ref", "r2"}, {"link", kBarcodeUrl}, {"textbarcode", "12345\r67890\r"}});
        EXPECT_TRUE(shows(" 12345 67890"));
        EXPECT_TRUE(shows("Pay 1000 THB"));
        EXPECT_TRUE(shows(dict("countermed") + " 1000 THB"));
        auto barcode = cachedPicture("topup_counter");
        ASSERT_TRUE(barcode);
        EXPECT_EQ(barcode->file().substr(0, 2), "BC");
        // The picture is scaled but not distorted: its shape stays 600 to 160, or 3.75.
        EXPECT_NEAR(barcode->width() / barcode->height(), 600.0 / 160.0, 0.01);
        auto body = findOf<engine::ScrollView>(runtime->scenes().scene("topup_counter")->view(),
                                               [](const auto&) { return true; });
        ASSERT_TRUE(body);
        EXPECT_EQ(body->isLocked(), narrow == 0);
        // Leave the bill, so that the next round opens its screen anew with the other setting.
        go("mainTopup");
    }
}

TEST_F(TopupTest, APushForTheBillOnViewOpensTheResultWhichLeadsOnlyToTheMenu) {
    openHome(memberRecord(), "en");
    http->answer(kQrUrl, {engine::httpAnswer(200, pngBytes(200, 200))});
    openBill(9, qrBill("r1"));
    EXPECT_EQ(paymentOnView(), "r1");
    // This push differs from the matching one below only in its payment ref, so the ref alone
    // decides whether the result opens.
    push->deliver({"", {{"update", 3}, {"payment", "other"}}, true});
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "topup_promtpay");

    // Counted beforehand, since opening the app and the bill may already have read the member.
    size_t reads = sentTo("getmemberinfo").size();
    push->deliver({"", {{"update", 3}, {"payment", "r1"}}, true});
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "user_payment_complete");
    EXPECT_GT(sentTo("getmemberinfo").size(), reads);  // the wallet figures are read again
    EXPECT_TRUE(shows(dict("payment_status")));
    EXPECT_TRUE(paymentOnView().empty());

    ASSERT_TRUE(tap(dict("close")));
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "mainTopup");
    // The push that opened the result before must now do nothing, because no bill is on view any
    // more.
    push->deliver({"", {{"update", 3}, {"payment", "r1"}}, true});
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "mainTopup");
}

// A start of the app (as the driver's relaunch does) forgets the bill of the start before.
TEST_F(TopupTest, AStartForgetsTheBillOnViewOfTheStartBefore) {
    openHome(memberRecord(), "en");
    http->answer(kQrUrl, {engine::httpAnswer(200, pngBytes(200, 200))});
    openBill(9, qrBill("r1"));
    // The ref has to be set before the relaunch, or finding it empty afterwards would prove
    // nothing.
    ASSERT_EQ(paymentOnView(), "r1");
    relaunch();
    EXPECT_TRUE(paymentOnView().empty());
}

}  // namespace app
