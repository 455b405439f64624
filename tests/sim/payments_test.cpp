// Top-ups: the three methods' answers, their pictures and pages, and the rule that a paid
// payment credits the wallet exactly once.
#include <ZXing/ReadBarcode.h>
#include <QImage>
#include "sim/backend/thai_qr.h"
#include "sim_support.h"

using namespace simtest;

namespace {

// What a scanner reads from a picture, or "" when it finds no code of that format.
std::string scan(const QByteArray& png, ZXing::BarcodeFormat format) {
    // One byte of brightness per pixel is the layout that the Lum view below expects.
    const QImage gray = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_Grayscale8);
    // The view doesn't copy the pixels, so gray has to outlive it. QImage pads its rows to a
    // multiple of 4 bytes, so the real row length is passed; with the width alone, the rows of
    // most pictures would be read shifted.
    ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                          static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : "";
}

// The top-level tag-length-value fields of an EMVCo payload, as a banking app splits them.
std::map<std::string, std::string> emvFields(const std::string& payload) {
    // Each field is a two-digit tag, a two-digit length and the value. "54071000.00" is tag 54,
    // length 07 and value "1000.00", and moves the position on by 4 + 7 = 11. Some values, such as
    // those of tags 30 and 62, are field lists themselves and are split by calling this again.
    std::map<std::string, std::string> fields;
    size_t at = 0;
    // A field needs its four header characters; fewer at the end stop the loop.
    while (at + 4 <= payload.size()) {
        const size_t length = std::stoul(payload.substr(at + 2, 2));
        fields[payload.substr(at, 2)] = payload.substr(at + 4, length);
        at += 4 + length;
    }
    // The position lands exactly on the end only if the lengths add up. Leftover characters, or a
    // last length that reaches past the end, fail here.
    EXPECT_EQ(at, payload.size()) << payload;
    return fields;
}

}  // namespace

// A top-up takes two steps: request() makes a payment and answers its reference and link, then
// operatorCall() reports it paid, as the bank would. A card payment is instead confirmed by
// posting to its link. credit() shows whether the money reached the wallet.
class PaymentsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        demo = signIn("demo", "demo1234");
    }
    // Methods are numbers: 9 is the PromptPay QR code, 2 the card and 4 the barcode paid at a
    // counter. The endpoint's name must be spelled exactly as written here.
    json request(int amount, int method) {
        return memberApi(
            demo, "requestpaymemtcredit",
            {{"amount", std::to_string(amount)}, {"mem_type", "1"}, {"paymenttype", std::to_string(method)}});
    }
    // The operator's endpoints are outside the app's API and take a key of their own, not a
    // member's token.
    HttpResult operatorCall(const QByteArray& method, const std::string& path) {
        return http(method, setting("world.operator") + path, {},
                    {{"Authorization", QByteArray::fromStdString(setting("world.operator_key"))}});
    }
    // Asks the back end each time, so the value is the wallet as it stands after the calls before
    // it.
    int64_t credit() { return memberInfo(demo)["wallet"]["credit"].get<int64_t>(); }
    // The card details go to the gateway, which answers a token, and only that token is sent to
    // the back end. A failed ASSERT leaves this method but not the test that called it.
    void addCard(const std::string& number) {
        const std::string basic =
            "Basic " + QByteArray::fromStdString(setting("gateway.public_key_test")).toBase64().toStdString();
        const json token = http("POST", setting("gateway.token_host") + "/tokens",
                                formBody({{"card[name]", "Ploy Srisuk"},
                                          {"card[number]", number},
                                          {"card[security_code]", "123"},
                                          {"card[expiration_month]", "12"},
                                          {"card[expiration_year]", "2030"}}),
                                {{"Authorization", QByteArray::fromStdString(basic)},
                                 {"Content-Type", "application/x-www-form-urlencoded"}})
                               .asJson();
        ASSERT_EQ(token["object"], "token") << token.dump();
        ASSERT_EQ(memberApi(demo, "createcustomeromise", {{"omisetoken", token["id"]}})["Status"], "success");
    }
    SignedIn demo;
};

TEST_F(PaymentsTest, PaymentListNamesTheThreeMethods) {
    const json list = memberApi(demo, "paymentlist", {{"mem_type", "1"}, {"type", "app"}})["ResultValues"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["paymenttype"], 9);
    EXPECT_EQ(list[1]["paymenttype"], 2);
    EXPECT_EQ(list[2]["paymenttype"], 4);
}

TEST_F(PaymentsTest, OnlyTheFixedAmountsAndMethodsAreAccepted) {
    // Outside and between the accepted amounts: zero, one below the smallest, a value between two
    // steps, above the largest, and negative.
    for (int amount : {0, 49, 75, 2000, -100}) EXPECT_EQ(request(amount, 9)["Status"], "fail") << amount;
    for (int method : {1, 3, 0}) EXPECT_EQ(request(100, method)["Status"], "fail") << method;
    // The counter method is used because it takes every fixed amount, including 50, which a card
    // doesn't.
    for (int amount : {50, 100, 200, 500, 1000}) EXPECT_EQ(request(amount, 4)["Status"], "success") << amount;
    const json card50 = request(50, 2);
    EXPECT_EQ(card50["Status"], "fail");
    // Demo has no card on file here either, so this message also shows that the minimum amount is
    // checked before the card.
    EXPECT_EQ(card50["Message"], "Card top-ups start at 100 baht.");
}

TEST_F(PaymentsTest, PromptPayLinksToAQrPictureOfAValidPayloadForTheAmount) {
    const json answer = request(1000, 9);
    ASSERT_EQ(answer["Status"], "success");
    // A payment answers a single object here, where the list endpoints answer an array.
    ASSERT_TRUE(answer["ResultValues"].is_object());
    const HttpResult picture = http("GET", answer["ResultValues"]["link"]);
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.headers.at("content-type"), "image/png");
    EXPECT_FALSE(QImage::fromData(picture.body, "PNG").isNull());

    const json payments = operatorCall("GET", "payments").asJson()["ResultValues"];
    const std::string payload = payments[0]["qr_payload"];
    EXPECT_TRUE(sim::backend::hasValidCrc(payload));
    EXPECT_EQ(payload.substr(0, 12), "000201010212");  // dynamic: one payment, one amount
    // The two literals join to "54071000.00": the amount's tag 54, its length 07 and the seven
    // characters of the amount.
    EXPECT_NE(payload.find("5407"
                           "1000.00"),
              std::string::npos);
    // The reference ties the payload in the operator's list to the payment requested above.
    EXPECT_NE(payload.find(answer["ResultValues"]["ref1"].get<std::string>()), std::string::npos);
    EXPECT_EQ(credit(), 560);  // nothing until it is paid
}

TEST_F(PaymentsTest, CounterGivesABarcodePictureAndItsText) {
    const json answer = request(200, 4)["ResultValues"];
    const std::string text = answer["textbarcode"];
    EXPECT_EQ(text.front(), '|');
    // The amount is the last part of the text, after the last carriage return: 200 baht is 20000
    // satang.
    EXPECT_EQ(text.substr(text.rfind('\r') + 1), "20000");  // satang, no point
    // Three carriage returns separate four parts: the biller, the two references and the amount.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 3);
    const HttpResult picture = http("GET", answer["link"]);
    EXPECT_EQ(picture.status, 200);
    const QImage image = QImage::fromData(picture.body, "PNG");
    EXPECT_GT(image.width(), image.height());
}

// Reporting the same payment twice must be harmless, since a notice can arrive more than once. The
// second call still answers, but with credited false, and the wallet goes from 560 to 660 and not
// to 760.
TEST_F(PaymentsTest, APaidPaymentCreditsOnceAndIsRecordedInTheHistory) {
    const std::string ref = request(100, 9)["ResultValues"]["ref"];
    const json first = operatorCall("POST", "payments/" + ref + "/paid").asJson();
    EXPECT_EQ(first["credited"], true);
    const json second = operatorCall("POST", "payments/" + ref + "/paid").asJson();
    EXPECT_EQ(second["credited"], false);
    EXPECT_EQ(credit(), 660);
    const json history = memberApi(demo, "accountlist", {{"mem_type", "1"}})["ResultValues"];
    // The newest row comes first, so the top-up is at index 0. Type 1 is a top-up, and the balance
    // in the row is the one after it.
    EXPECT_EQ(history[0]["mb_account_type"], 1);
    EXPECT_EQ(history[0]["mb_account_totalamount"], 100);
    EXPECT_EQ(history[0]["mb_account_balancecredit"], 660);
    EXPECT_EQ(history[0]["mb_account_detail"], "Top-up by PromptPay");
    // An unknown reference is a plain HTTP 404 here, unlike the member calls, which report a
    // failure in Status.
    EXPECT_EQ(operatorCall("POST", "payments/nope/paid").status, 404);
}

TEST_F(PaymentsTest, TheQrPictureScansAsAThaiQrBillForTheAmountAndReference) {
    const json bill = request(1000, 9)["ResultValues"];
    // The payload is read from the pixels, not from the operator's list, so this checks what a
    // banking app would see.
    const std::string payload = scan(http("GET", bill["link"]).body, ZXing::BarcodeFormat::QRCode);
    ASSERT_FALSE(payload.empty());
    EXPECT_TRUE(sim::backend::hasValidCrc(payload));
    // Not const, because the lookups use operator[]. A tag that is absent gives "" and fails its
    // check.
    auto fields = emvFields(payload);
    EXPECT_EQ(fields["00"], "01");
    EXPECT_EQ(fields["01"], "12");
    EXPECT_EQ(fields["53"], "764");
    EXPECT_EQ(fields["54"], "1000.00");
    EXPECT_EQ(fields["58"], "TH");
    EXPECT_EQ(fields["63"].size(), 4u);
    auto merchant = emvFields(fields["30"]);
    EXPECT_EQ(merchant["00"], "A000000677010112");  // PromptPay bill payment
    EXPECT_EQ(merchant["02"], bill["ref1"]);
    EXPECT_EQ(emvFields(fields["62"])["05"], bill["ref"]);

    // The checksum is the last four characters, so changing the last one must break it. A '0'
    // becomes '1' and anything else becomes '0', so the character really changes.
    const std::string broken = payload.substr(0, payload.size() - 1) + (payload.back() == '0' ? "1" : "0");
    EXPECT_FALSE(sim::backend::hasValidCrc(broken));
}

TEST_F(PaymentsTest, TheBarcodePictureScansAsTheBillText) {
    const json bill = request(500, 4)["ResultValues"];
    const std::string text = bill["textbarcode"];
    EXPECT_EQ(scan(http("GET", bill["link"]).body, ZXing::BarcodeFormat::Code128), text);
    // Code 128 can carry the carriage returns, so the scanned text has to match the bill's text in
    // full. 500 baht ends it as 50000 satang.
    EXPECT_EQ(text, "|010556300030100\r" + bill["ref1"].get<std::string>() + "\r" +
                        bill["ref2"].get<std::string>() + "\r50000");
}

TEST_F(PaymentsTest, APaymentCanBePaidUntilThirtyMinutesAfterItWasMade) {
    const std::string early = request(100, 9)["ResultValues"]["ref"];
    const std::string late = request(200, 4)["ResultValues"]["ref"];
    // After 1799 seconds the first payment can still be paid. One second more makes exactly 30
    // minutes, and the second payment has expired. Both were made before the clock moved, so they
    // have the same age.
    clock.advance(30 * 60 - 1);
    EXPECT_EQ(operatorCall("POST", "payments/" + early + "/paid").asJson()["credited"], true);
    clock.advance(1);
    const json expired = operatorCall("POST", "payments/" + late + "/paid").asJson();
    EXPECT_EQ(expired["credited"], false);
    EXPECT_EQ(expired["Message"], "The payment has expired; nothing was credited.");
    EXPECT_EQ(expired["ResultValues"]["state"], "failed");
    EXPECT_EQ(expired["ResultValues"]["failure"], "expired");
    // 560 plus the 100 paid in time; the expired 200 are missing.
    EXPECT_EQ(credit(), 660);
}

TEST_F(PaymentsTest, AnExpiredCardPaymentReturnsWithItsStateNotAsCompleted) {
    addCard("4242424242424242");
    const json payment = request(100, 2)["ResultValues"];
    clock.advance(30 * 60);
    // The member confirms on the card page just when the payment has expired.
    const HttpResult decided = http("POST", payment["link"], "decision=confirm",
                                    {{"Content-Type", "application/x-www-form-urlencoded"}});
    // The answer is a redirect, and its target is read from the header, not followed. It must lead
    // to the result page, which names the expiry, and nothing is credited.
    const std::string to = decided.headers.at("location").toStdString();
    EXPECT_TRUE(to.ends_with("/result")) << to;
    EXPECT_NE(http("GET", to).body.indexOf("expired"), -1);
    EXPECT_EQ(credit(), 560);
}

TEST_F(PaymentsTest, ACreditedQrOrCounterPaymentIsPushedToTheMembersDevice) {
    // This sign-in registers the device by its pushid; the one in SetUp() sent none. Its token
    // replaces the one held in demo, while the id stays the same.
    const json login =
        api("memberlogin",
            {{"username", "demo"}, {"password", "demo1234"}, {"type", "1"}, {"pushid", "local-demo"}});
    demo.token = login["ResultValues"][0]["member_token"];
    const std::string qr = request(100, 9)["ResultValues"]["ref"];
    const std::string counter = request(100, 4)["ResultValues"]["ref"];
    addCard("4242424242424242");
    const json card = request(100, 2)["ResultValues"];
    // The QR payment is reported twice. The second report credits nothing, so it must not push a
    // second message either.
    for (const std::string& ref : {qr, qr, counter}) operatorCall("POST", "payments/" + ref + "/paid");
    http("POST", card["link"], "decision=confirm", {{"Content-Type", "application/x-www-form-urlencoded"}});

    const json pushed = http("GET", setting("push.url") + "/local-demo?after=0").asJson();
    ASSERT_EQ(pushed.size(), 2u) << pushed.dump();  // once per credited payment, none for the card
    // The messages are in the order in which the payments were credited, and each carries the
    // reference of its payment.
    EXPECT_EQ(pushed[0]["data"], (json{{"update", 3}, {"payment", qr}}));
    EXPECT_EQ(pushed[1]["data"], (json{{"update", 3}, {"payment", counter}}));
    EXPECT_EQ(pushed[0]["message"], "Your top-up of 100 THB has arrived.");
}

TEST_F(PaymentsTest, OperatorEndpointsNeedTheOperatorKeyAndRefuseTheAppsKey) {
    const std::string ref = request(100, 4)["ResultValues"]["ref"];
    // Tried with an empty key and with the key the app itself sends. The second matters because
    // every copy of the app holds that key.
    for (const std::string& key : {std::string(), setting("backend.auth_key")}) {
        const std::map<QByteArray, QByteArray> headers{{"Authorization", QByteArray::fromStdString(key)}};
        EXPECT_EQ(http("GET", setting("world.operator") + "payments", {}, headers).status, 401);
        EXPECT_EQ(http("GET", setting("world.operator") + "mail", {}, headers).status, 401);
        EXPECT_EQ(http("GET", setting("world.operator") + "machines", {}, headers).status, 401);
        EXPECT_EQ(http("POST", setting("world.operator") + "payments/" + ref + "/paid", {}, headers).status,
                  401);
    }
    // The refused calls to the paid endpoint must also have had no effect on the wallet.
    EXPECT_EQ(credit(), 560);
    // The same address answers with the right key, so the 401s above come from the key and not
    // from a wrong path.
    EXPECT_EQ(operatorCall("GET", "mail").status, 200);
}

TEST_F(PaymentsTest, ACardPaymentNeedsACardOnFile) {
    const json answer = request(100, 2);
    EXPECT_EQ(answer["Status"], "fail");
    EXPECT_EQ(answer["Message"], "Please add a card before paying.");
}

TEST_F(PaymentsTest, HistoryListsTopUpsAndUsesNewestFirst) {
    const json history = memberApi(demo, "accountlist", {{"mem_type", "1"}})["ResultValues"];
    ASSERT_EQ(history.size(), 9u);
    // Sorts after any date text, so the first row passes. Each row is then compared with the one
    // before it.
    std::string previous = "9999";
    for (const json& row : history) {
        EXPECT_TRUE(row["mb_account_type"] == 1 || row["mb_account_type"] == 2);
        const std::string date = row["mb_account_issuedate"];
        EXPECT_EQ(date.size(), 19u);
        EXPECT_LE(date, previous);
        previous = date;
        EXPECT_TRUE(row["mb_account_totalamount"].is_number());
        EXPECT_TRUE(row["mb_account_balancecredit"].is_number());
        EXPECT_TRUE(row["mb_account_balancebonus"].is_number());
        EXPECT_TRUE(row["mb_account_detail"].is_string());
        if (row["mb_account_type"] == 2) {  // the machine after a three-byte mark
            EXPECT_TRUE(row["mb_account_detail"].get<std::string>().starts_with("No.")) << row.dump();
        }
    }
    EXPECT_EQ(history[0]["mb_account_balancecredit"], 560);  // the newest row matches the wallet
}

TEST_F(PaymentsTest, PaymentPagesOfOtherKindsOrUnknownRefsAreNotFound) {
    // The link ends in the picture's name. Cutting it at the last slash leaves the payment's own
    // address, to which the pages of the other methods are added. The payment exists, but a QR
    // payment has neither a barcode nor a card page.
    const std::string qr = request(100, 9)["ResultValues"]["link"];
    EXPECT_EQ(http("GET", qr.substr(0, qr.rfind('/')) + "/barcode.png").status, 404);
    EXPECT_EQ(http("GET", qr.substr(0, qr.rfind('/')) + "/authorize").status, 404);
    EXPECT_EQ(http("GET", setting("backend.url_pro") + "payment/unknown/qr.png").status, 404);
}
