// The branch finder's list with distances, and bookmarking by list or by a scanned QR code.
#include "sim_support.h"

using namespace simtest;

// Signs in as demo and checks the branch list and the two ways to bookmark, by branch ids and by a
// scanned machine code. Bookmarks are read back through bookmarklist, which returns the machines
// of the bookmarked branches, so its size counts machines and not branches.
class BranchesTest : public WorldTest {};

TEST_F(BranchesTest, BranchesComeWithCoordinatesAndDistanceInKilometres) {
    const auto demo = signIn("demo", "demo1234");
    // From Ari itself: Ari 0 km, Sukhumvit 39 about 6 km, Bang Na about 13.6 km.
    const json answer = memberApi(demo, "branchlist", {{"lat", "13.7796"}, {"long", "100.5446"}});
    ASSERT_EQ(answer["Status"], "success");
    const json& list = answer["ResultValues"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["pn_partner_branch_name"], "Frothly Ari");
    EXPECT_EQ(list[0]["Distance"], 0);
    EXPECT_NEAR(list[1]["Distance"].get<double>(), 6.1, 0.5);
    EXPECT_NEAR(list[2]["Distance"].get<double>(), 13.6, 0.5);
    for (const json& b : list) {
        EXPECT_TRUE(b["pn_partner_branch_id"].is_number_integer());
        EXPECT_TRUE(b["pn_partner_branch_lat"].is_number());
        EXPECT_TRUE(b["pn_partner_branch_long"].is_number());
    }
}

TEST_F(BranchesTest, WithoutAPositionThereIsNoDistance) {
    const auto demo = signIn("demo", "demo1234");
    // A latitude without a longitude is treated like no position at all: the list still comes,
    // without distances.
    for (const auto& params : {std::map<std::string, std::string>{}, {{"lat", "13.7"}}}) {
        const json list = memberApi(demo, "branchlist", params)["ResultValues"];
        ASSERT_EQ(list.size(), 3u);
        // The field must be absent, not 0, because 0 is a real distance for someone standing at
        // the branch.
        for (const json& b : list) EXPECT_FALSE(b.contains("Distance"));
    }
}

TEST_F(BranchesTest, BookmarkTakesACommaSeparatedListAllOrNothing) {
    const auto demo = signIn("demo", "demo1234");
    // Branch 1 exists and 99 does not, and the one unknown id refuses the whole list.
    EXPECT_EQ(memberApi(demo, "bookmark", {{"branch_id", "1,99"}})["Status"], "fail");
    EXPECT_EQ(memberApi(demo, "bookmarklist")["Status"], "fail");  // branch 1 was not kept either
    for (const char* bad : {"", "1,,2", "one", "-1"}) {
        EXPECT_EQ(memberApi(demo, "bookmark", {{"branch_id", bad}})["Status"], "fail") << bad;
    }
    ASSERT_EQ(memberApi(demo, "bookmark", {{"branch_id", "1,3"}, {"mem_type", "1"}})["Status"], "success");
    ASSERT_EQ(memberApi(demo, "bookmark", {{"branch_id", "3"}})["Status"], "success");  // again: no harm
    EXPECT_EQ(memberApi(demo, "bookmarklist")["ResultValues"].size(), 7u);  // 5 at Ari, 2 at Bang Na
}

TEST_F(BranchesTest, BookmarkByQrCodeBookmarksTheScannedMachinesBranch) {
    const auto demo = signIn("demo", "demo1234");
    const json unknown =
        memberApi(demo, "bookmarkbyqrcode", {{"asset_id", "https://example.com/not-a-machine"}});
    EXPECT_EQ(unknown["Status"], "fail");
    EXPECT_FALSE(unknown["Message"].get<std::string>().empty());
    // The scanned code names one machine, yet the list below holds two: the bookmark is for the
    // branch, so its other machine comes along.
    ASSERT_EQ(
        memberApi(demo, "bookmarkbyqrcode", {{"mem_type", "1"}, {"asset_id", "FROTHLY-BNA001"}})["Status"],
        "success");
    const json list = memberApi(demo, "bookmarklist")["ResultValues"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["location"], "Frothly Bang Na");
}
