// The demo member's dashboard on the embedded world: the cover opens by itself on a first
// dashboard and shows the machine strip, a scanned code the world does not know says so, the
// banner page shows the world's banners and plays its videos, and once the cover closed over the
// strip only the banner's slides paint.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app_process.h"
#include "member_road.h"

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
    ASSERT_NO_FATAL_FAILURE(road::signIn(app, "demo", "demo1234"));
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
    auto refused = app.send(
        {{"cmd", "waitFor"}, {"text", "QR Code ไม่ถูกต้อง กรุณาสแกน QR Code ที่ตัวเครื่อง"}, {"timeout_ms", 3000}});
    EXPECT_EQ(refused["ok"], true) << refused.dump();
    EXPECT_EQ(app.send({{"cmd", "scan"}, {"cancel", true}})["ok"], false);  // the scanner closed
    EXPECT_EQ(app.send({{"cmd", "media"}})["playing"], nullptr);
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
    EXPECT_TRUE(app.process().waitForFinished(10000));
}

TEST(DashboardScenario, TheWorldsBannersMakeTheSliderAndAVideoCardPlaysItsVideo) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    ASSERT_NO_FATAL_FAILURE(road::signIn(app, "demo", "demo1234"));
    app.send({{"cmd", "advance"}, {"ms", 3000}});  // the first-use opening of the cover is over
    EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "slider"}})["value"], true);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "video-0"}})["ok"], true);
    auto playing = app.send({{"cmd", "media"}})["playing"];
    ASSERT_TRUE(playing.is_string()) << playing.dump();
    EXPECT_NE(playing.get<std::string>().find("/prd/video/start.avi"), std::string::npos) << playing;
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
    EXPECT_TRUE(app.process().waitForFinished(10000));
}

TEST(DashboardScenario, AtAnIdleHomeOnlyTheBannersSlidePaintsThoughRunningMachinesLieUnderTheCover) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    ASSERT_NO_FATAL_FAILURE(road::signIn(app, "demo", "demo1234"));
    road::advance(app, 5000);  // the first dashboard's cover has opened and closed; pictures are in
    const json before = app.send({{"cmd", "frames"}});
    road::advance(app, 10000);
    const json after = app.send({{"cmd", "frames"}});
    ASSERT_EQ(after.value("frames", 0) - before.value("frames", 0), 600);
    // The banner moves on every 10 s in 1.2 s: 72 frames of 60 a second, the rest paint nothing
    // (the strip's turning drums painted every frame).
    EXPECT_LE(after.value("painted", 0) - before.value("painted", 0), 80);
}
