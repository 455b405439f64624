// Bookmarking against the embedded world: two branches ticked in the branch finder, and one by a
// machine's QR text; the dashboard's strip then shows the machines of those branches only.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "demo_member.h"

using nlohmann::json;
using scenario::stripTiles;
using scenario::tickOf;

namespace {

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

void openBranchFinder(AppProcess& app) {
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "tile-add"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "branchList"}, {"timeout_ms", 2000}})["ok"], true);
    auto listed = app.send({{"cmd", "waitFor"}, {"text", "Frothly Bang Na"}, {"timeout_ms", 3000}});
    ASSERT_EQ(listed["ok"], true) << listed.dump();
}

void backOnTheDashboard(AppProcess& app) {
    ASSERT_EQ(app.send({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 3000}})["ok"], true);
    app.send({{"cmd", "advance"}, {"ms", 1500}});  // the reload, and the cover opening
}

}  // namespace

TEST(BookmarkScenario, TwoTickedBranchesPutTheirMachinesOnTheStrip) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    scenario::signInAsDemo(app);
    EXPECT_EQ(stripTiles(app).size(), 12u);  // no bookmarks yet: the nearby machines
    openBranchFinder(app);

    for (const char* branch : {"Frothly Ari", "Frothly Bang Na"}) {
        std::string tick = tickOf(app, branch);
        ASSERT_FALSE(tick.empty()) << branch;
        ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", tick}})["ok"], true);
        app.send({{"cmd", "advance"}, {"ms", 100}});
    }
    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "confirm"}})["ok"], true);
    backOnTheDashboard(app);
    // Ari's five and Bang Na's two.
    EXPECT_EQ(sorted(stripTiles(app)),
              (std::vector<std::string>{"001", "001", "002", "002", "003", "004", "005"}));
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
}

TEST(BookmarkScenario, AMachinesQrTextBookmarksItsBranchAndAnyOtherTextIsRefused) {
    QTemporaryDir data;
    AppProcess app({"--headless", "--drive", "--data", data.path()});
    scenario::signInAsDemo(app);
    openBranchFinder(app);

    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "qrscan"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "scan"}, {"text", "NOT-A-MACHINE"}})["ok"], true);
    app.send({{"cmd", "advance"}, {"ms", 200}});
    auto alerts = app.send({{"cmd", "alerts"}})["alerts"];
    ASSERT_EQ(alerts.size(), 1u) << alerts.dump();
    EXPECT_FALSE(alerts[0].value("message", "").empty());  // the world's own words
    ASSERT_EQ(app.send({{"cmd", "answer"}, {"button", 1}})["ok"], true);
    EXPECT_EQ(app.send({{"cmd", "scene"}})["scene"], "branchList");

    ASSERT_EQ(app.send({{"cmd", "tap"}, {"name", "qrscan"}})["ok"], true);
    ASSERT_EQ(app.send({{"cmd", "scan"}, {"text", "FROTHLY-SKV003"}})["ok"], true);
    backOnTheDashboard(app);
    scenario::openCover(app);  // this return home leaves the cover shut
    EXPECT_EQ(sorted(stripTiles(app)), (std::vector<std::string>{"001", "002", "003", "004", "005"}));
    EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
}
