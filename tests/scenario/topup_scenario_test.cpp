// The demo member tops up on the embedded world, by PromptPay and at a counter: dashboard ->
// top-up menu -> method and amount -> the bill's picture, read with a real scanner -> paid by the
// operator -> the push takes the app to the result -> the menu shows the balance up by the
// amount, and the history has the top-up.
#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app_process.h"
#include "member_road.h"
#include "sim/sim_support.h"

using nlohmann::json;

namespace {

std::string scan(const QString& file, ZXing::BarcodeFormat format) {
    const QImage gray = QImage(file).convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                          static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? result.text() : "";
}

// The reference a banking app reads from the QR payload: sub-tag 05 of the additional data (62).
std::string qrReference(const std::string& payload) {
    for (size_t at = 0; at + 4 <= payload.size();) {
        const size_t length = std::stoul(payload.substr(at + 2, 2));
        if (payload.substr(at, 2) == "62") {
            const std::string data = payload.substr(at + 4, length);
            if (data.substr(0, 2) == "05") return data.substr(4, std::stoul(data.substr(2, 2)));
        }
        at += 4 + length;
    }
    return "";
}

class TopupScenario : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        app = std::make_unique<AppProcess>(QStringList{"--headless", "--drive", "--data", data.path()});
        ASSERT_NO_FATAL_FAILURE(road::signIn(*app, "demo", "demo1234"));
        world = app->send({{"cmd", "world"}})["world"];
    }
    void TearDown() override {
        if (!app) return;
        EXPECT_TRUE(ok({{"cmd", "quit"}}));
        EXPECT_TRUE(app->process().waitForFinished(10000));
    }
    bool ok(const json& command) {
        const json answer = app->send(command);
        EXPECT_EQ(answer["ok"], true) << command.dump() << " -> " << answer.dump();
        return answer["ok"] == true;
    }
    std::string setting(const char* key) { return world.value(key, std::string()); }
    // A call to the embedded world, which answers while the app runs frames: the clock is moved
    // in small steps until the answer is in (at most 100 steps).
    simtest::HttpResult worldCall(const QByteArray& method, const std::string& url,
                                  const QByteArray& body = {}, const char* key = "backend.auth_key") {
        QNetworkReply* reply = simtest::send(method, url, body,
                                             {{"Content-Type", "application/x-www-form-urlencoded"},
                                              {"Authorization", QByteArray::fromStdString(setting(key))}});
        for (int step = 0; step < 100 && !reply->isFinished(); ++step) {
            app->send({{"cmd", "advance"}, {"ms", 20}});
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return simtest::finish(reply, 1000);
    }
    simtest::HttpResult operatorCall(const QByteArray& method, const std::string& path) {
        return worldCall(method, setting("world.operator") + path, {}, "world.operator_key");
    }
    // The one picture with this prefix in the app's cache folder.
    QString cached(const QString& prefix) {
        const auto files = QDir(data.path() + "/cache").entryList({prefix + "*.jpg"}, QDir::Files);
        EXPECT_EQ(files.size(), 1) << files.join(",").toStdString();
        return files.isEmpty() ? QString() : data.path() + "/cache/" + files.first();
    }
    // Dashboard -> menu (accepting the policy on the first visit) -> method and amount -> bill.
    void openBill(int method, int amount, const char* scene, bool firstVisit) {
        ASSERT_TRUE(ok({{"cmd", "tap"}, {"name", "topup"}}));
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"scene", "mainTopup"}, {"timeout_ms", 2000}}));
        if (firstVisit) ASSERT_TRUE(ok({{"cmd", "tap"}, {"text", "ยืนยัน"}}));
        ASSERT_TRUE(ok({{"cmd", "tap"}, {"name", "method-" + std::to_string(method)}}));
        ASSERT_TRUE(ok({{"cmd", "tap"}, {"name", "amount-" + std::to_string(amount)}}));
        ASSERT_TRUE(ok({{"cmd", "tap"}, {"name", "confirm"}}));
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"scene", scene}, {"timeout_ms", 2000}}));
        ASSERT_TRUE(ok({{"cmd", "advance"}, {"ms", 1000}}));
    }
    // Paid by the operator; the push brings the result, whose close button leads to the menu.
    void payAndSeeTheResult(const std::string& ref, const std::string& balance) {
        const json paid = operatorCall("POST", "payments/" + ref + "/paid").asJson();
        ASSERT_EQ(paid["credited"], true) << paid.dump();
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"scene", "user_payment_complete"}, {"timeout_ms", 10000}}));
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"text", "ชำระเงินสำเร็จ"}, {"timeout_ms", 1000}}));
        ASSERT_TRUE(ok({{"cmd", "tap"}, {"text", "ปิด"}}));
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"scene", "mainTopup"}, {"timeout_ms", 2000}}));
        ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"text", balance}, {"timeout_ms", 3000}}));
    }
    json history() {
        const std::string api = setting("backend.url_pro") + "frothlyv1.1/";
        const json login =
            worldCall("POST", api + "memberlogin",
                      simtest::formBody({{"username", "demo"}, {"password", "demo1234"}, {"type", "1"}}))
                .asJson();
        const json& member = login["ResultValues"][0];
        return worldCall("POST", api + "accountlist",
                         simtest::formBody({{"mem_id", std::to_string(member["member_id"].get<int64_t>())},
                                            {"mem_token", member["member_token"]},
                                            {"mem_type", "1"}}))
            .asJson()["ResultValues"];
    }

    QTemporaryDir data;
    std::unique_ptr<AppProcess> app;
    json world;
};

}  // namespace

TEST_F(TopupScenario, APromptPayTopUpReachesTheWalletAndTheHistory) {
    openBill(9, 100, "topup_promtpay", true);
    ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"text", "สแกน QR ชำระ 100 บาท"}, {"timeout_ms", 1000}}));
    const std::string payload = scan(cached("PPQR"), ZXing::BarcodeFormat::QRCode);
    ASSERT_NE(payload.find("5406100.00"), std::string::npos) << payload;
    const std::string ref = qrReference(payload);
    ASSERT_FALSE(ref.empty()) << payload;

    ASSERT_TRUE(ok({{"cmd", "tap"}, {"text", "บันทึก QR Code"}}));
    EXPECT_EQ(app->send({{"cmd", "saved"}})["saved"].size(), 1u);

    payAndSeeTheResult(ref, "700");  // 560 credit + 40 bonus + 100
    const json rows = history();
    EXPECT_EQ(rows[0]["mb_account_type"], 1);
    EXPECT_EQ(rows[0]["mb_account_totalamount"], 100);
    EXPECT_EQ(rows[0]["mb_account_balancecredit"], 660);
}

TEST_F(TopupScenario, ACounterTopUpReachesTheWalletAndTheHistory) {
    openBill(4, 200, "topup_counter", true);
    ASSERT_TRUE(ok({{"cmd", "waitFor"}, {"text", "ชำระเงิน 200 บาท"}, {"timeout_ms", 1000}}));
    const std::string text = scan(cached("BC"), ZXing::BarcodeFormat::Code128);
    ASSERT_FALSE(text.empty());
    std::string ref;
    const json payments = operatorCall("GET", "payments").asJson()["ResultValues"];
    for (const json& payment : payments)
        if (payment.value("textbarcode", "") == text) ref = payment["ref"];
    ASSERT_FALSE(ref.empty()) << text;

    payAndSeeTheResult(ref, "800");  // 560 credit + 40 bonus + 200
    const json rows = history();
    EXPECT_EQ(rows[0]["mb_account_totalamount"], 200);
    EXPECT_EQ(rows[0]["mb_account_type"], 1);
    EXPECT_EQ(rows[0]["mb_account_balancecredit"], 760);
}
