// The account history against the embedded world, after a wash paid through the dashboard (a
// tile, its QR code, the pay button) and a PromptPay top-up through the top-up screens, paid at
// the operator's side, in the same run: both are the newest rows, and the balance counts both.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "demo_member.h"

using nlohmann::json;

namespace {

// One call to the world, at most 10 s of real time; the answer's JSON, or null.
json call(const QByteArray& method, const std::string& url, const std::string& key) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setRawHeader("Authorization", QByteArray::fromStdString(key));
    QNetworkReply* reply = manager.sendCustomRequest(request, method, QByteArray());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    json answer = reply->isFinished() ? json::parse(reply->readAll().toStdString(), nullptr, false) : json();
    reply->deleteLater();
    return answer;
}

bool shows(AppProcess& app, const std::string& text) {
    json answer = app.send({{"cmd", "texts"}});
    for (const auto& entry : answer["texts"])
        if (entry["text"] == text) return true;
    return false;
}

// Pays for the first washer "001" of the strip: its tile, the pay button once the machine
// answered, the machine's QR code; returns the machine's name.
std::string washMachineOne(AppProcess& app) {
    const std::map<std::string, std::string> codes = {
        {"Frothly Ari", "ARI"}, {"Frothly Sukhumvit 39", "SKV"}, {"Frothly Bang Na", "BNA"}};
    app.send({{"cmd", "advance"}, {"ms", 4000}});  // the first dashboard's hint opens and shuts the cover
    scenario::openCover(app);
    json tree = app.send({{"cmd", "tree"}})["tree"];
    const json* tile = scenario::findNamed(tree, "tile-001");  // every branch has a 001: the first
    if (!tile) {
        ADD_FAILURE() << "no tile 001 on the strip";
        return "";
    }
    double x = (*tile)["x"].get<double>() + (*tile)["width"].get<double>() / 2;
    double y = (*tile)["y"].get<double>() + (*tile)["height"].get<double>() / 2;
    EXPECT_EQ(app.send({{"cmd", "tap"}, {"x", x}, {"y", y}})["ok"], true);
    app.send({{"cmd", "advance"}, {"ms", 1500}});  // the card, the ping and its answer
    std::string machine;
    for (const auto& [branch, code] : codes)
        if (shows(app, branch)) machine = code + "001";
    EXPECT_FALSE(machine.empty()) << app.send({{"cmd", "texts"}}).dump();
    EXPECT_EQ(app.send({{"cmd", "tap"}, {"name", "preview-pay"}})["ok"], true);
    auto scanned = app.send({{"cmd", "scan"}, {"text", "FROTHLY-" + machine}});
    EXPECT_EQ(scanned["ok"], true) << "the pay button did not open the scanner: " << scanned.dump();
    app.send({{"cmd", "advance"}, {"ms", 500}});
    EXPECT_EQ(app.send({{"cmd", "tap"}, {"text", "ตกลง"}})["ok"], true);  // "OK" on the pay-success popup
    app.send({{"cmd", "advance"}, {"ms", 5000}});  // the start acknowledged, the card closed
    return machine;
}

// A 100 baht PromptPay top-up through the top-up screens, paid at the operator's side; the
// result screen, then back to the dashboard.
void topUp100(AppProcess& app) {
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "topup"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "mainTopup"}, {"timeout_ms", 2000}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ยืนยัน"}})["ok"], true);  // the refund policy, once
    for (const char* name : {"method-9", "amount-100", "confirm"})
        ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", name}})["ok"], true) << name;
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "topup_promtpay"}, {"timeout_ms", 2000}})["ok"], true);
    app.send({{"cmd", "advance"}, {"ms", 1000}});

    json world = app.send({{"cmd", "world"}})["world"];
    const std::string operatorUrl = world["world.operator"], key = world["world.operator_key"];
    json pending = call("GET", operatorUrl + "payments", key);
    ASSERT_TRUE(pending["ResultValues"].is_array() && !pending["ResultValues"].empty()) << pending.dump();
    std::string ref = pending["ResultValues"][0].value("ref", "");  // the newest
    json paid = call("POST", operatorUrl + "payments/" + ref + "/paid", key);
    ASSERT_EQ(paid["credited"], true) << paid.dump();
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "user_payment_complete"}, {"timeout_ms", 10000}})["ok"],
              true);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ปิด"}})["ok"], true);  // "Close"
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "mainTopup"}, {"timeout_ms", 2000}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "back"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 2000}})["ok"], true);
    app.send({{"cmd", "advance"}, {"ms", 1500}});
}

}  // namespace

TEST(HistoryScenario, AWashAndATopUpOfTheRunAreTheNewestRows) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    scenario::signInAsDemo(app);
    json before = app.send({{"cmd", "state"}, {"field", "MemberInfo"}})["value"]["wallet"];
    std::string machine = washMachineOne(app);
    topUp100(app);

    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "history"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "historyMenu"}, {"timeout_ms", 2000}})["ok"], true);
    auto top = app.send({{"cmd", "waitFor"}, {"text", "฿+100"}, {"timeout_ms", 3000}});
    EXPECT_EQ(top["ok"], true) << app.send({{"cmd", "texts"}}).dump();
    EXPECT_TRUE(shows(app, "เครื่องที่ " + machine)) << app.send({{"cmd", "texts"}}).dump();  // "Machine No."
    double price = machine == "SKV001" ? 50 : 40;
    double balance = before["credit"].get<double>() + before["bonus"].get<double>() - price + 100;
    std::string figure = "฿" + std::to_string(static_cast<long long>(balance)) + ".00";
    EXPECT_TRUE(shows(app, figure)) << figure << app.send({{"cmd", "texts"}}).dump();
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
}
