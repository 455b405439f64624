// The payment preview on the embedded world, driven like a member: a free machine started by scan
// and by tile, a start the machine never acknowledges (and its refund), a machine that never
// answers its ping, a wallet too small for the price, and two apps paying for one machine at once.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "member_road.h"

using nlohmann::json;
using namespace road;

namespace {

// The texts of the Thai app (the language a new install starts in).
constexpr const char* kPay40 = "ชำระเงิน 40 บาท";             // "Pay 40 THB"
constexpr const char* kConnecting = "กำลังเชื่อมต่อกับเครื่อง...";  // "Connecting ..."
constexpr const char* kOk = "ตกลง";
constexpr const char* kSorry = "ขออภัย";
constexpr const char* kPaySuccess = "ชำระเงินสำเร็จ";
constexpr const char* kQrNotMatch = "QR Code ไม่ถูกต้อง กรุณาสแกน QR Code ที่ตัวเครื่อง";
constexpr const char* kMachineBusy = "เครื่องนี้กำลังใช้งานอยู่ กรุณาเลือกเครื่องอื่น";

// ARI001 (asset 1, a washer at 40) in the seeded world; the demo member holds 560 + 40.
constexpr const char* kWasherCode = "FROTHLY-ARI001";

// Opens the preview of ARI001 with the dashboard's scan and waits for the machine's answer.
void scanWasher(AppProcess& app) {
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "scan"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "scan"}, {"text", kWasherCode}})["ok"], true);
    ASSERT_GE(waitFor(app, "No. 001", 3000), 0);
}

// Waits for the pay-success popup with the demo member's balance after paying 40 and closes it;
// the virtual ms it took to come.
int64_t seePaySuccess(AppProcess& app) {
    const int64_t waited = waitFor(app, kPaySuccess, 3000);
    EXPECT_GE(waited, 0);
    EXPECT_EQ(shownStartingWith(app, "ยอดคงเหลือ ").rfind("ยอดคงเหลือ 560 บาท\nเลขที่รายการ : ", 0), 0u)
        << app.send({{"cmd", "texts"}}).dump();
    EXPECT_EQ(app.send({{"cmd", "tap"}, {"text", kOk}})["ok"], true);
    return waited;
}

// Taps pay on a card that pays at once.
int64_t payAndSeeSuccess(AppProcess& app) {
    EXPECT_EQ(app.send({{"cmd", "tap"}, {"name", "preview-pay"}})["ok"], true);
    return seePaySuccess(app);
}

// After a paid start: the connecting overlay until 3 s after the machine's acknowledgement (which
// comes some 300 ms after the start command), then the card closes and the dashboard shows the
// member's machine.
void cardClosesThreeSecondsAfterTheAcknowledgement(AppProcess& app, int64_t sincePay) {
    EXPECT_TRUE(shows(app, kConnecting));
    consoleCount(app, "");  // forget the console so far
    advance(app, 3100 - sincePay);
    EXPECT_TRUE(popupShow(app)) << "the card closed at the acknowledgement, not 3 s after it";
    EXPECT_TRUE(shows(app, kConnecting));
    advance(app, 900);
    EXPECT_FALSE(popupShow(app));
    EXPECT_FALSE(shows(app, kConnecting));
    EXPECT_EQ(consoleCount(app, "make a reload"), 1);
    EXPECT_GE(waitFor(app, "Ploy Srisuk", 2000), 0) << "no face of the machine after the reload";
}

class PaymentPreviewScenario : public ::testing::Test {
protected:
    QTemporaryDir data;
    AppProcess app{{"--headless", "--drive", "--data", data.path()}};
};

TEST_F(PaymentPreviewScenario, FreeMachineScannedFromTheDashboardPaysAtOnceAndStarts) {
    signIn(app, "demo", "demo1234");
    advance(app, 3000);  // the first dashboard's cover has opened and closed again
    scanWasher(app);
    EXPECT_GE(waitFor(app, kPay40, 2000), 0);
    const int64_t sincePay = payAndSeeSuccess(app);
    cardClosesThreeSecondsAfterTheAcknowledgement(app, sincePay);
}

TEST_F(PaymentPreviewScenario, FreeMachineTappedInTheStripPaysOnlyAfterItsOwnCodeIsScanned) {
    signIn(app, "demo", "demo1234");
    ASSERT_GE(waitFor(app, "003", 1000), 0);  // ARI003's tile, while the first cover is open
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "003"}})["ok"], true);
    ASSERT_GE(waitFor(app, "No. 003", 3000), 0);
    ASSERT_GE(waitFor(app, kPay40, 2000), 0);
    consoleCount(app, "");

    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "preview-pay"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "scan"}, {"text", "FROTHLY-ARI00"}})["ok"], true);
    EXPECT_GE(waitFor(app, kQrNotMatch, 1000), 0);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", kOk}})["ok"], true);
    advance(app, 500);
    EXPECT_EQ(consoleCount(app, "washstart"), 0);
    EXPECT_TRUE(shows(app, "No. 003"));

    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "preview-pay"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "scan"}, {"text", "FROTHLY-ARI003"}})["ok"], true);
    const int64_t sincePay = seePaySuccess(app);
    cardClosesThreeSecondsAfterTheAcknowledgement(app, sincePay);
}

TEST_F(PaymentPreviewScenario, UnacknowledgedStartTimesOutAt50SecondsAndTheWorldRefundsIt) {
    signIn(app, "demo", "demo1234");
    advance(app, 3000);
    ASSERT_EQ(operatorCall(app, "POST", "machines/1/faults/drop-start-ack")["Status"], "success");
    scanWasher(app);
    ASSERT_GE(waitFor(app, kPay40, 2000), 0);
    const int64_t sincePay = payAndSeeSuccess(app);
    consoleCount(app, "");

    advance(app, 49900 - sincePay);
    EXPECT_TRUE(popupShow(app));
    EXPECT_TRUE(shows(app, kConnecting));
    advance(app, 200);
    EXPECT_FALSE(popupShow(app));
    EXPECT_EQ(consoleCount(app, "make a reload"), 1);
    // The pending start shows as a face over the balance, so the wallet is read from the app.
    EXPECT_EQ(walletBalance(app), 560) << "the wallet does not show the debit";

    advance(app, 70000);  // 120 s after the payment the world gives the money back
    ASSERT_EQ(app.send({{"cmd", "event"}, {"name", "resume"}})["ok"], true);  // reloads the dashboard
    EXPECT_GE(waitFor(app, "600", 3000), 0) << app.send({{"cmd", "texts"}}).dump();
}

TEST_F(PaymentPreviewScenario, MachineThatNeverAnswersItsPingCanOnlyBeClosed) {
    signIn(app, "demo", "demo1234");
    advance(app, 3000);
    ASSERT_EQ(operatorCall(app, "POST", "machines/1/faults/no-ping-answer")["Status"], "success");
    scanWasher(app);
    advance(app, 60000);
    EXPECT_TRUE(shows(app, "OFFLINE"));
    EXPECT_FALSE(shows(app, kPay40));
    consoleCount(app, "");
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "preview-pay"}})["ok"], true);
    advance(app, 1000);
    EXPECT_EQ(consoleCount(app, "washstart"), 0);
    EXPECT_FALSE(shows(app, kSorry));
    EXPECT_TRUE(popupShow(app));

    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "preview-close"}})["ok"], true);
    advance(app, 500);
    EXPECT_FALSE(popupShow(app));
    EXPECT_FALSE(shows(app, "No. 001"));
    EXPECT_EQ(consoleCount(app, "make a reload"), 1);
}

TEST_F(PaymentPreviewScenario, MemberWhoseWalletIsShortIsRefusedAndKeepsTheCard) {
    const json registered = backendCall(app, "memberregister",
                                        {{"username", "nocredit"},
                                         {"email", "nocredit@example.test"},
                                         {"password", "nocredit1234"},
                                         {"lang", "th"}});
    ASSERT_EQ(registered.value("Status", ""), "success") << registered.dump();
    signIn(app, "nocredit", "nocredit1234");
    advance(app, 3000);
    scanWasher(app);
    ASSERT_GE(waitFor(app, kPay40, 2000), 0);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "preview-pay"}})["ok"], true);
    EXPECT_GE(waitFor(app, "ยอดเงินคงเหลือไม่เพียงพอ กรุณาเติมเงินก่อนใช้งาน", 3000), 0)
        << app.send({{"cmd", "texts"}}).dump();
    EXPECT_TRUE(shows(app, kSorry));
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", kOk}})["ok"], true);
    advance(app, 500);
    EXPECT_TRUE(shows(app, kPay40));  // the card stays and can be paid once the wallet holds enough
    EXPECT_FALSE(shows(app, kConnecting));
}

// The settings of a world as an INI file that a second app reads (`--config`).
QString writeConfig(const QString& folder, const json& world) {
    std::map<std::string, std::string> sections;
    for (const auto& [name, value] : world.items()) {
        const auto dot = name.find('.');
        if (dot == std::string::npos || name == "world.operator_key" || !value.is_string()) continue;
        sections[name.substr(0, dot)] += name.substr(dot + 1) + "=" + value.get<std::string>() + "\n";
    }
    std::string ini;
    for (const auto& [section, lines] : sections) ini += "[" + section + "]\n" + lines + "\n";
    const QString path = folder + "/frothly.ini";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QByteArray::fromStdString(ini));
    return path;
}

// Advances both apps 100 ms at a time until `done`, at most `tries` times. The world lives in
// one of them: what it does for the other (a sign-in's password work, a machine's answer) moves on
// that app's clock, and the other app sees the answers in real time.
bool pollUntil(AppProcess& one, AppProcess& partner, const std::function<bool()>& done, int tries) {
    for (int i = 0; i < tries; ++i) {
        if (done()) return true;
        one.send({{"cmd", "advance"}, {"ms", 100}});
        partner.send({{"cmd", "advance"}, {"ms", 100}});
    }
    return false;
}

TEST_F(PaymentPreviewScenario, TwoAppsPayingForOneMachineStartItOnceAndTheOtherIsRefused) {
    signIn(app, "demo", "demo1234");
    // The world runs on this app's clock; keeping it ahead of the second app's makes the
    // machine's answers no older than the second app's pings.
    advance(app, 30000);
    QTemporaryDir otherData;
    const QString config = writeConfig(otherData.path(), app.send({{"cmd", "world"}})["world"]);
    ASSERT_FALSE(config.isEmpty());
    AppProcess other({"--headless", "--drive", "--data", otherData.path() + "/app", "--config", config,
                      "--world", "none"});
    ASSERT_NO_FATAL_FAILURE(enterCredentials(other, "somchai", "somchai1234"));
    ASSERT_TRUE(pollUntil(
        other, app, [&] { return shows(other, "สแกน"); }, 100));  // the dashboard's scan

    // Each scans ARI001 once its dashboard takes touches (its activity indicator may still be on).
    for (AppProcess* each : {&app, &other}) {
        EXPECT_TRUE(pollUntil(
            app, other,
            [&] {
                each->send({{"cmd", "tap"}, {"name", "scan"}});
                return each->send({{"cmd", "scan"}, {"text", kWasherCode}})["ok"] == true;
            },
            30))
            << each->send({{"cmd", "texts"}}).dump();
    }
    ASSERT_TRUE(pollUntil(
        other, app, [&] { return shows(other, kPay40); }, 50));  // the machine answered both
    ASSERT_TRUE(shows(app, kPay40));

    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "preview-pay"}})["ok"], true);
    ASSERT_EQ(other.send({{"cmd", "tap"}, {"name", "preview-pay"}})["ok"], true);
    int paid = 0, refused = 0;
    for (AppProcess* each : {&app, &other}) {
        pollUntil(
            app, other, [&] { return shows(*each, kPaySuccess) || shows(*each, kSorry); }, 50);
        if (shows(*each, kPaySuccess)) ++paid;
        if (shows(*each, kSorry)) {
            ++refused;
            EXPECT_TRUE(shows(*each, kMachineBusy)) << each->send({{"cmd", "texts"}}).dump();
        }
    }
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(refused, 1);
    advance(app, 2000);  // the start command of the one who paid reaches the machine
    EXPECT_NE(operatorCall(app, "GET", "machines")["ResultValues"][0].value("phase", ""), "idle");
    EXPECT_EQ(other.send({{"cmd", "quit"}})["ok"], true);
}

}  // namespace
