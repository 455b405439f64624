// The road of a wash on the embedded world, as the demo member walks it: pay for a free
// short-cycle machine, see the card close on the machine's acknowledgement, follow the face from
// its first phase to "Complete" with the timer lamp dark and the notification, and find the
// wallet lower by exactly the price. And a world that restarts in the middle of a cycle: the face
// shows "no signal" while it is gone and hears the machine again, in the right phase, once it is
// back.
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "face_view.h"
#include "member_road.h"

using nlohmann::json;
using road::consoleCount;
using road::signIn;
using road::walletBalance;

namespace {

struct Road {
    const char* name;
    const char* qr;
    bool fromTile;        // tap the tile and confirm by scanning; else scan from the dashboard
    const char* preview;  // a text the preview shows of this machine
    const char* first;    // the phase highlighted when it starts running
    const char* then;     // the phase after the first second (a short cycle is in its last one)
    int periodS;
    double price;
    const char* notice;
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

const Road kRoads[] = {
    {"ShortWasherScannedAtTheDashboard", "FROTHLY-SKV005", false, "Frothly Sukhumvit 39", "Washing", "Spin",
     240, 20, "เครื่องซักผ้าหมายเลข 005 ของคุณซักเสร็จแล้ว"},
    {"ShortDryerTappedAndConfirmedByScan", "FROTHLY-ARI005", true, "Frothly Ari", "Locked", "Cooling", 180,
     20, "เครื่องอบผ้าหมายเลข 005 ของคุณอบเสร็จแล้ว"},
};

int secondsOf(const std::string& clock) {
    int m = 0, s = 0;
    return std::sscanf(clock.c_str(), "%d:%d", &m, &s) == 2 ? m * 60 + s : -1;
}

json notifications(AppProcess& app) { return app.send({{"cmd", "notifications"}})["notifications"]; }

// Drags the cover's tab down, as a member opens the machine strip.
void openCover(AppProcess& app) {
    json tree = app.send({{"cmd", "tree"}})["tree"];
    std::function<const json*(const json&)> find = [&](const json& node) -> const json* {
        if (node.value("testName", "") == "drag-tab") return &node;
        auto children = node.find("children");
        if (children == node.end() || !children->is_array()) return nullptr;
        for (const auto& child : *children)
            if (auto found = find(child)) return found;
        return nullptr;
    };
    const json* tab = find(tree);
    ASSERT_NE(tab, nullptr);
    const double x = (*tab)["x"].get<double>() + (*tab)["width"].get<double>() / 2;
    const double y = (*tab)["y"].get<double>() + (*tab)["height"].get<double>() / 2;
    ASSERT_EQ(
        app.send({{"cmd", "drag"}, {"x1", x}, {"y1", y}, {"x2", x}, {"y2", y + 300}, {"ms", 300}})["ok"],
        true);
    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 1000}})["ok"], true);
}

class WashRoadScenario : public testing::TestWithParam<Road> {};

TEST_P(WashRoadScenario, PaidCycleRunsToCompleteAndCostsThePrice) {
    const Road& road = GetParam();
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    signIn(app, "demo", "demo1234");
    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 3000}})["ok"],
              true);  // the first-use cover comes and goes
    const double before = walletBalance(app);
    ASSERT_GT(before, road.price);

    if (road.fromTile) {
        openCover(app);
        ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "005"}})["ok"], true);
    } else {
        ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "scan"}})["ok"], true);
        ASSERT_EQ(app.send({{"cmd", "scan"}, {"text", road.qr}})["ok"], true);
    }
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"text", road.preview}, {"timeout_ms", 3000}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 1000}})["ok"], true);  // the machine answers the ping
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ชำระเงิน 20 บาท"}})["ok"], true);  // "Pay 20 baht"
    if (road.fromTile) {
        ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 100}})["ok"], true);
        ASSERT_EQ(app.send({{"cmd", "scan"}, {"text", road.qr}})["ok"], true);
    }
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"text", "ชำระเงินสำเร็จ"}, {"timeout_ms", 3000}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"text", "ตกลง"}})["ok"], true);  // "OK"
    app.send({{"cmd", "console"}});

    // The acknowledgement comes within a second and the card closes 3 s after it, long before
    // the 50 s time-out.
    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 2500}})["ok"], true);
    EXPECT_EQ(consoleCount(app, "make a reload"), 0);
    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 1500}})["ok"], true);
    EXPECT_EQ(consoleCount(app, "make a reload"), 1);

    FaceView face;
    for (int step = 0; step < 50 && !face.timerLit; ++step) {
        ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 100}})["ok"], true);
        face = readFace(app);
    }
    ASSERT_TRUE(face.timerLit) << "the machine never ran";
    EXPECT_EQ(face.number, "005");
    EXPECT_EQ(face.phase, road.first);

    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 1000}})["ok"], true);
    face = readFace(app);
    EXPECT_EQ(face.phase, road.then);
    const int left = secondsOf(face.time);
    EXPECT_TRUE(left == road.periodS - 1 || left == road.periodS - 2) << face.time;

    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", road.periodS * 1000}})["ok"], true);
    face = readFace(app);
    EXPECT_EQ(face.phase, "Complete");
    EXPECT_FALSE(face.timerLit);
    EXPECT_EQ(face.time, "00:00");
    EXPECT_EQ(notifications(app), json::array({{{"title", "Frothly"}, {"text", road.notice}}}));

    // The push at the end reloads the dashboard: the rebuilt face starts from the stored
    // "finished" and tells nothing again.
    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 3000}})["ok"], true);
    EXPECT_GE(consoleCount(app, "make a reload"), 1);
    face = readFace(app);
    EXPECT_EQ(face.phase, "Complete");
    EXPECT_FALSE(face.timerLit);
    EXPECT_EQ(notifications(app).size(), 1u);
    EXPECT_DOUBLE_EQ(walletBalance(app), before - road.price);
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
}

INSTANTIATE_TEST_SUITE_P(Roads, WashRoadScenario, testing::ValuesIn(kRoads),
                         [](const testing::TestParamInfo<Road>& info) {
                             return std::string(info.param.name);
                         });

TEST(WorldRestartScenario, FaceShowsNoSignalWhileTheWorldIsGoneAndTheRightPhaseWhenItIsBack) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    signIn(app, "agent", "agent1234");  // seeded mid-cycle on the dryer BNA002, 35 minutes to go
    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 3000}})["ok"], true);
    FaceView face = readFace(app);
    ASSERT_EQ(face.number, "002");
    EXPECT_EQ(face.phase, "Drying");
    ASSERT_TRUE(face.timerLit);
    const int leftBefore = secondsOf(face.time);
    ASSERT_GT(leftBefore, 1800) << face.time;

    ASSERT_EQ(app.send({{"cmd", "world"}, {"stop", true}})["ok"], true);
    EXPECT_EQ(app.send({{"cmd", "world"}})["ok"], false);  // no settings of a world that is gone
    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 360000}})["ok"], true);
    face = readFace(app);
    EXPECT_TRUE(face.noSignal);
    EXPECT_EQ(face.fresh, "อัปเดต 6 นาทีที่แล้ว");  // "updated 6 min ago"
    EXPECT_EQ(face.phase, "Drying");           // the phone's own countdown goes on

    auto started = app.send({{"cmd", "world"}, {"start", true}});
    ASSERT_EQ(started["ok"], true) << started.dump();
    EXPECT_EQ(app.send({{"cmd", "world"}, {"start", true}})["ok"], false);  // one world at a time
    app.send({{"cmd", "console"}});
    // The link retries at most a minute apart; the controller takes its cycle up again.
    ASSERT_EQ(app.send({{"cmd", "advance"}, {"ms", 65000}})["ok"], true);
    EXPECT_GE(consoleCount(app, "The Internet connection come back."), 1);
    face = readFace(app);
    EXPECT_FALSE(face.noSignal);
    EXPECT_EQ(face.fresh, "");
    EXPECT_EQ(face.phase, "Drying");
    EXPECT_TRUE(face.timerLit);
    EXPECT_NEAR(secondsOf(face.time), leftBefore - 425, 1) << face.time;
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
}

}  // namespace
