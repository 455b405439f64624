// The demo member's dashboard on the embedded world: the cover opens by itself on a first
// dashboard and shows the machine strip, and a scanned code the world does not know says so.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app_process.h"

using nlohmann::json;

namespace {

bool consoleHas(AppProcess& app, const std::string& line) {
    auto lines = app.send({{"cmd", "console"}})["lines"];
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

}  // namespace

TEST(DashboardScenario, TheCoverShowsTheStripAndAnUnknownCodeIsRefused) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "landing"}, {"timeout_ms", 5000}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "Login with Email"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "login"}, {"timeout_ms", 2000}})["ok"], true);
    auto fields = app.send({{"cmd", "fields"}})["fields"];
    for (const auto& field : fields) {
        const char* text = field["secure"] == true ? "demo1234" : "demo";
        ASSERT_EQ(app.send({{"cmd", "type"}, {"field", field["id"]}, {"text", text}})["ok"], true);
    }
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ลงชื่อเข้าใช้"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 10000}})["ok"], true);
    app.send({{"cmd", "advance"}, {"ms", 1000}});
    auto lines = app.send({{"cmd", "console"}})["lines"];
    auto has = [&](const std::string& part) {
        for (const auto& l : lines)
            if (l.get<std::string>().find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("cover open"));
    EXPECT_TRUE(has("check status : "));  // tiles were built from the world's machines
    EXPECT_TRUE(app.send({{"cmd", "waitFor"}, {"text", "ว่าง"}, {"timeout_ms", 1000}})["ok"] == true);

    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "scan"}})["ok"], true);
    EXPECT_TRUE(consoleHas(app, "init scan"));
    ASSERT_EQ(app.send({{"cmd", "scan"}, {"text", "NOT-A-MACHINE"}})["ok"], true);
    auto refused = app.send({{"cmd", "waitFor"}, {"text", "QR Code ไม่ถูกต้อง กรุณาสแกน QR Code ที่ตัวเครื่อง"},
                             {"timeout_ms", 3000}});
    EXPECT_EQ(refused["ok"], true) << refused.dump();
    EXPECT_EQ(app.send({{"cmd", "scan"}, {"cancel", true}})["ok"], false);  // the scanner closed
    EXPECT_EQ(app.send({{"cmd", "media"}})["playing"], nullptr);
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
    EXPECT_TRUE(app.process().waitForFinished(10000));
}
