// The virtual clock against the embedded world: a frame runs only once the world has answered
// what the app asked, so a scenario made of `advance` alone is deterministic; and between two
// commands the world serves outside callers at once.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "app_process.h"

using nlohmann::json;

namespace {

bool showsText(AppProcess& app, const std::string& text) {
    json answer = app.send({{"cmd", "texts"}});
    for (const auto& entry : answer["texts"])
        if (entry["text"] == text) return true;
    return false;
}

void openLogin(AppProcess& app) {
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "Login with Email"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "login"}, {"timeout_ms", 2000}})["ok"], true);
}

}  // namespace

TEST(WorldClockScenario, WrongPasswordShowsItsPopupAfterAdvanceAloneEveryTime) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    openLogin(app);
    auto fields = app.send({{"cmd", "fields"}})["fields"];
    ASSERT_EQ(fields.size(), 2u) << fields.dump();
    for (const auto& field : fields) {
        const char* text = field["secure"] == true ? "not-the-password" : "demo";
        ASSERT_EQ(app.send({{"cmd", "type"}, {"field", field["id"]}, {"text", text}})["ok"], true);
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}})["ok"], true);  // "Sign in"
        ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 3000}})["ok"], true);
        EXPECT_TRUE(showsText(app, "ขออภัย")) << app.send({{"cmd", "texts"}}).dump();  // "Sorry"
        ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ตกลง"}})["ok"], true);          // "OK"
        ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 1000}})["ok"], true);
        EXPECT_FALSE(showsText(app, "ขออภัย"));
    }
    EXPECT_EQ(app.send({{"cmd", "scene"}})["scene"], "login");
}

TEST(WorldClockScenario, TheEmbeddedWorldAnswersAnOutsideCallerBetweenCommands) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    auto world = app.send({{"cmd", "world"}})["world"];
    ASSERT_TRUE(world.contains("world.operator")) << world.dump();

    // No command is sent while the call is out: the app sits waiting for its next line.
    QNetworkAccessManager manager;
    QNetworkRequest request(
        QUrl(QString::fromStdString(world["world.operator"].get<std::string>() + "payments")));
    request.setRawHeader("Authorization",
                         QByteArray::fromStdString(world["world.operator_key"].get<std::string>()));
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(reply->isFinished()) << "the world did not answer while the driver waited";
    auto answer = json::parse(reply->readAll().toStdString(), nullptr, false);
    EXPECT_EQ(answer.value("Status", ""), "success") << answer.dump();
    reply->deleteLater();
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
}
