// The branch finder: rows with distances by the 50 km edge or none, ticks, confirming with no
// tick or with some, pull to reload, and bookmarking by the QR button and the scanner.
#include <gtest/gtest.h>

#include "engine/image.h"
#include "engine/text.h"
#include "home_fixture.h"
#include "ui_fixture.h"
#include "view/branch_list.h"

namespace app {

namespace {

// Drives the branch list scene against scripted back-end answers and checks what it shows, sends
// and opens next. openBranches signs in through the home page, scripts the branch list and slides
// the scene in; the other helpers then look up rows, ticks and texts in the live view at each
// call, so they stay right after a reload has replaced the rows. Requests pile up over a test, so
// counts and indexes from sentTo cover everything sent since it began.
class BranchListTest : public HomeFixture {
protected:
    // The id and distance are JSON values so that a test can pass a number or a text for either. A
    // null distance leaves the Distance key out altogether.
    static nlohmann::json branch(nlohmann::json id, const std::string& name, nlohmann::json distance) {
        nlohmann::json b = {{"pn_partner_branch_id", id},
                            {"pn_partner_branch_name", name},
                            {"pn_partner_branch_lat", 13.80},
                            {"pn_partner_branch_long", 100.55}};
        if (!distance.is_null()) b["Distance"] = distance;
        return b;
    }
    // Covers the cases that matter: a distance on the 50 km edge, one just over it and an empty
    // one, with ids given both as numbers and as text.
    static nlohmann::json threeBranches() {
        return nlohmann::json::array(
            {branch(7, "Ari", 50), branch("9", "Sukhumvit", 50.4), branch(12, "Bang Na", "")});
    }
    void openBranches(const nlohmann::json& branches = threeBranches(), bool located = true) {
        openHome();
        myapp.location = located ? Location{13.7563, 100.5018} : Location{};
        // Scripted before the scene opens, because opening it is what sends the request.
        answer("branchlist", success(branches));
        runtime->scenes().gotoScene("branchList", {.effect = engine::SceneEffect::SlideLeft, .time = 400});
        runtime->advance(kSceneChangeMs);
    }
    std::shared_ptr<BranchList> screen() const {
        return std::dynamic_pointer_cast<BranchList>(runtime->scenes().scene("branchList"));
    }
    std::shared_ptr<engine::TableView> list() const {
        return findOf<engine::TableView>(screen()->view(), [](const engine::TableView&) { return true; });
    }
    // Rows count from 1. The result is null when nothing in the row matches, which some tests rely
    // on to show that a text is absent.
    std::shared_ptr<engine::Text> rowText(size_t index,
                                          const std::function<bool(const engine::Text&)>& match) const {
        return findOf<engine::Text>(list()->getRowAtIndex(index)->group(), match);
    }
    std::shared_ptr<engine::Text> rowText(size_t index, const std::string& text) const {
        return rowText(index, [&](const engine::Text& t) { return t.text() == text; });
    }
    bool ticked(size_t index) const {
        auto tick = findOf<engine::Image>(list()->getRowAtIndex(index)->group(), [](const engine::Image& i) {
            return i.file() == "assets/checked_filled.png";
        });
        // A row counts as ticked only when the image is there and visible, so a hidden tick and a
        // missing one both read as unticked.
        return tick && tick->isVisible();
    }
    void tapTick(size_t index) {
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(tap("tick-" + std::to_string(index)));
        runtime->advance(50);
    }
    void pull(double distance) {
        auto bounds = list()->contentBounds();
        // The finger starts a third of the way across and 20 below the top of the list, then moves
        // straight down by the given distance. The drag takes 300 ms and the 400 ms after it let
        // the release and any reload finish.
        double x = bounds.x + bounds.width / 3, y = bounds.y + 20;
        drive({{"cmd", "drag"}, {"x1", x}, {"y1", y}, {"x2", x}, {"y2", y + distance}, {"ms", 300}});
        runtime->advance(400);
    }
};

TEST_F(BranchListTest, AskesWithThePositionAndShowsDistancesByThe50KmEdge) {
    openBranches();
    auto sent = sentTo("branchlist");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["lat"], "13.7563");
    EXPECT_EQ(sent[0]["long"], "100.5018");
    EXPECT_EQ(sent[0]["mem_id"], "7");
    ASSERT_EQ(list()->getNumRows(), 3u);

    // Both rows print 50 because 50.4 is rounded for display, so the texts alone can't tell them
    // apart. The colour follows the unrounded distance: 50 is still green, 50.4 is already red.
    auto green = rowText(1, "(ห่างจากคุณ 50 กม.)");
    auto red = rowText(2, "(ห่างจากคุณ 50 กม.)");
    ASSERT_TRUE(green && red) << "the distance lines";
    EXPECT_FLOAT_EQ(green->style().color.g, 0.4f);
    EXPECT_FLOAT_EQ(green->style().color.r, 0);
    EXPECT_FLOAT_EQ(red->style().color.r, 1);
    EXPECT_FLOAT_EQ(red->style().color.a, 0.6f);
    // An empty Distance: the name alone, in the middle of the row.
    auto alone = rowText(3, "Bang Na");
    ASSERT_TRUE(alone);
    EXPECT_FALSE(rowText(3, [](const engine::Text& t) { return t.text().starts_with("("); }));
    // A name without a distance line is centred at y 25; with one it moves up to make room, hence
    // the smaller y of the first row.
    EXPECT_NEAR(alone->y(), 25, 0.01);
    EXPECT_LT(rowText(1, "Ari")->y(), 25);
}

TEST_F(BranchListTest, WithoutAPositionNamesAreCentredAndNoDistanceIsAskedOrShown) {
    openBranches(threeBranches(), false);
    auto sent = sentTo("branchlist");
    ASSERT_EQ(sent.size(), 1u);
    // Without a position both keys are left out of the request, not sent empty or as zero.
    EXPECT_FALSE(sent[0].contains("lat"));
    EXPECT_FALSE(sent[0].contains("long"));
    // The answer still carries distances for the first two rows, so it is the missing position
    // that hides them.
    for (size_t i = 1; i <= 3; ++i) {
        EXPECT_FALSE(rowText(i, [](const engine::Text& t) { return t.text().starts_with("("); })) << i;
    }
    EXPECT_NEAR(rowText(1, "Ari")->y(), 25, 0.01);
}

TEST_F(BranchListTest, ConfirmWithoutATickWarnsAndSendsNothing) {
    openBranches();
    ASSERT_TRUE(tap("confirm"));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, dict("warning"));
    EXPECT_EQ(alerts()[0].message, dict("you_must_select_at_least_one_itme"));
    EXPECT_EQ(alerts()[0].buttons, std::vector<std::string>{dict("ok")});
    EXPECT_TRUE(sentTo("bookmark").empty());
}

TEST_F(BranchListTest, TicksFlipAndConfirmSendsTheTickedIdsThenGoesToTheDashboard) {
    openBranches();
    tapTick(1);
    tapTick(2);
    tapTick(2);  // twice: unticked again
    tapTick(3);
    EXPECT_TRUE(ticked(1));
    EXPECT_FALSE(ticked(2));
    EXPECT_TRUE(ticked(3));

    // The first confirm is refused, to show that the screen stays open and the ticks survive for a
    // second try.
    answer("bookmark", failure());
    ASSERT_TRUE(tap("confirm"));
    runtime->advance(50);
    EXPECT_EQ(scene(), "branchList");  // a refused bookmark keeps the ticks
    EXPECT_TRUE(ticked(1) && ticked(3));

    answer("bookmark", success(nlohmann::json::array()));
    consoleLines();
    ASSERT_TRUE(tap("confirm"));
    runtime->advance(kSceneChangeMs);
    auto sent = sentTo("bookmark");
    ASSERT_EQ(sent.size(), 2u);
    // Index 1 is the second confirm, as the refused one was sent too. Rows 1 and 3 are ticked,
    // giving their ids 7 and 12 joined by a comma.
    EXPECT_EQ(sent[1]["branch_id"], "7,12");
    EXPECT_EQ(sent[1]["mem_id"], "7");
    EXPECT_EQ(sent[1]["mem_type"], "1");
    EXPECT_EQ(scene(), "homepage");
    EXPECT_EQ(currentPage(), "dashboard");
    EXPECT_EQ(dashboardReloads(), 2u);  // the return home and the new bookmarks
}

TEST_F(BranchListTest, PullingFarEnoughReloadsAndLosesTheTicks) {
    openBranches();
    tapTick(1);
    answer("branchlist", success(threeBranches()));
    // A pull of 40 falls short of the reload distance and one of 90 passes it, so the count goes
    // from 1 to 2 only after the second.
    pull(40);
    EXPECT_EQ(sentTo("branchlist").size(), 1u);
    pull(90);
    EXPECT_EQ(sentTo("branchlist").size(), 2u);
    // The same three branches come back, yet the tick is gone: a reload doesn't carry ticks over
    // to the new rows.
    EXPECT_FALSE(ticked(1));

    answer("branchlist", failure());
    pull(90);
    EXPECT_EQ(list()->getNumRows(), 3u);  // a failed load keeps the rows
}

TEST_F(BranchListTest, TheQrButtonScansAndBookmarksOrShowsTheBackEndsMessage) {
    openBranches();
    // Opens the scanner with the button and then answers it with a code, or cancels it when no
    // text is given. The 50 ms let the back end's answer arrive.
    auto scan = [&](const std::optional<std::string>& text) {
        ASSERT_TRUE(tap("qrscan"));
        ASSERT_TRUE(scanner.isOpen());
        ASSERT_TRUE(text ? scanner.answer(*text) : scanner.cancel());
        runtime->advance(50);
    };
    scan(std::nullopt);  // closed without a code: nothing is asked
    EXPECT_TRUE(sentTo("bookmarkbyqrcode").empty());
    EXPECT_TRUE(alerts().empty());

    answer("bookmarkbyqrcode", {{"Status", "fail"}, {"Message", "Not a Frothly machine"}});
    scan("https://example.com");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, dict("sorry"));
    EXPECT_EQ(alerts()[0].message, "Not a Frothly machine");
    EXPECT_FALSE(runtime->natives().activityIndicator());
    // The alert has to be closed before the next scan, or the check for no alerts below would
    // still find this one.
    answerAlert(1);
    EXPECT_EQ(scene(), "branchList");

    // A refusal without a Message must still take down the activity indicator, or the screen would
    // stay busy with nothing to explain it.
    answer("bookmarkbyqrcode", {{"Status", "fail"}});  // no message: nothing to show
    scan("FROTHLY-XXX999");
    EXPECT_TRUE(alerts().empty());
    EXPECT_FALSE(runtime->natives().activityIndicator());

    answer("bookmarkbyqrcode", success(nlohmann::json::array()));
    consoleLines();
    scan("FROTHLY-ARI001");
    runtime->advance(kSceneChangeMs);
    auto sent = sentTo("bookmarkbyqrcode");
    // Four scans but three requests, because the cancelled one sent nothing. Index 2 is therefore
    // the accepted code.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]["asset_id"], "https://example.com");
    EXPECT_EQ(sent[2]["asset_id"], "FROTHLY-ARI001");
    EXPECT_EQ(sent[2]["mem_id"], "7");
    EXPECT_EQ(sent[2]["mem_type"], "1");
    EXPECT_EQ(scene(), "homepage");
    EXPECT_EQ(currentPage(), "dashboard");
    EXPECT_EQ(dashboardReloads(), 2u);
}

}  // namespace

TEST(TickedBranchIds, JoinsTheTickedIdsInListOrder) {
    // Number and text ids are both written plainly. The second row is skipped as unticked and the
    // third, though ticked, because it has no id, which leaves 7 and 12 with no stray comma.
    std::vector<nlohmann::json> rows = {
        {{"pn_partner_branch_id", 7}, {"checked", true}},
        {{"pn_partner_branch_id", "9"}, {"checked", false}},
        {{"checked", true}},
        {{"pn_partner_branch_id", "12"}, {"checked", true}},
    };
    EXPECT_EQ(tickedBranchIds(rows), "7,12");
    EXPECT_EQ(tickedBranchIds({}), "");
}

}  // namespace app
