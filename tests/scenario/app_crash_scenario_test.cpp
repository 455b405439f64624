// The app killed after the back-end sold a start and before the machine acknowledged it (the
// controller drops the start), then started again on the same data folder: the member finds the
// face of the paid machine, the app never pays again, and the world's time-out gives the money
// back.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "face_view.h"
#include "member_road.h"

using nlohmann::json;
using road::backendCall;
using road::operatorCall;

namespace {

constexpr const char* kMachine = "SKV005";
constexpr double kPrice = 20;

std::string assetIdOf(AppProcess& app, const std::string& name) {
    for (const auto& machine : operatorCall(app, "GET", "machines").value("ResultValues", json::array()))
        if (machine.value("asset_name", "") == name) return std::to_string(machine.value("asset_id", 0));
    return {};
}

// The first record of an answer's ResultValues, or an empty one.
json firstRecord(const json& answer) {
    const json values = answer.is_object() ? answer.value("ResultValues", json()) : json();
    return values.is_array() && !values.empty() && values[0].is_object() ? values[0] : json::object();
}

// The demo member's history and wallet, read as a second device of the member would.
struct Ledger {
    int debits = 0, refunds = 0;  // lines of the machine
    double wallet = 0;
};

Ledger ledgerOf(AppProcess& app) {
    const json login =
        backendCall(app, "memberlogin", {{"username", "demo"}, {"password", "demo1234"}, {"type", "1"}});
    const json record = firstRecord(login);
    const std::map<std::string, std::string> member = {
        {"mem_id", std::to_string(record.value("member_id", 0))},
        {"mem_token", record.value("member_token", "")}};
    Ledger ledger;
    for (const auto& line : backendCall(app, "accountlist", member).value("ResultValues", json::array())) {
        const std::string detail = line.value("mb_account_detail", "");
        if (detail.find(kMachine) == std::string::npos) continue;
        ledger.debits += line.value("mb_account_type", 0) == 2;
        ledger.refunds += line.value("mb_account_type", 0) == 3;
    }
    auto info = member;
    info["member_type"] = "1";
    const json wallet = firstRecord(backendCall(app, "getmemberinfo", info)).value("wallet", json::object());
    ledger.wallet = wallet.value("credit", 0.0) + wallet.value("bonus", 0.0);
    return ledger;
}

TEST(AppCrashScenario,
     KilledBeforeTheAcknowledgementTheRestartedAppShowsTheFaceAndThenTheRefundWithoutPayingAgain) {
    QTemporaryDir data;
    double before = 0;
    {
        AppProcess app({"--headless", "--drive", "--data", data.path()});
        road::signIn(app, "demo", "demo1234");
        road::advance(app, 3000);  // the first-use cover comes and goes
        before = road::walletBalance(app);
        const std::string asset = assetIdOf(app, kMachine);
        ASSERT_FALSE(asset.empty());
        ASSERT_EQ(
            operatorCall(app, "POST", "machines/" + asset + "/faults/drop-start-ack").value("Status", ""),
            "success");

        ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "scan"}})["ok"], true);
        ASSERT_EQ(app.send({{"cmd", "scan"}, {"text", std::string("FROTHLY-") + kMachine}})["ok"], true);
        ASSERT_GE(road::waitFor(app, "Frothly Sukhumvit 39", 3000), 0);
        road::advance(app, 1000);  // the machine answers the ping
        ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ชำระเงิน 20 บาท"}})["ok"], true);  // "Pay 20 baht"
        ASSERT_GE(road::waitFor(app, "ชำระเงินสำเร็จ", 3000), 0);                         // "Payment made"
        const Ledger paid = ledgerOf(app);
        EXPECT_EQ(paid.debits, 1);
        EXPECT_DOUBLE_EQ(paid.wallet, before - kPrice);
        app.process().kill();  // SIGKILL, with the start unacknowledged
        ASSERT_TRUE(app.process().waitForFinished(10000));
    }

    AppProcess app({"--headless", "--drive", "--data", data.path()});
    // The stored sign-in brings the member back where a keychain keeps the password; else the
    // member signs in again.
    if (app.send({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 5000}})["ok"] != true)
        road::signIn(app, "demo", "demo1234");
    road::advance(app, 3000);
    EXPECT_EQ(readFace(app).number, "005") << "the paid machine has no face";
    Ledger restarted = ledgerOf(app);
    EXPECT_EQ(restarted.debits, 1);
    EXPECT_EQ(restarted.refunds, 0);

    // The world gives up on the start 120 s after it was sold.
    road::advance(app, 125000);
    restarted = ledgerOf(app);
    EXPECT_EQ(restarted.debits, 1);
    EXPECT_EQ(restarted.refunds, 1);
    EXPECT_DOUBLE_EQ(restarted.wallet, before);
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
}

}  // namespace
