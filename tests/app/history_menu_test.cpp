// The account history: the balance header, rows by type with their edge, amount and date block,
// the machine-use text cut on whole characters, the empty-state block, and pull to refresh.
#include <gtest/gtest.h>

#include "engine/shapes.h"
#include "engine/text.h"
#include "home_fixture.h"
#include "lib_util_text.h"
#include "ui_fixture.h"
#include "view/history_menu.h"

namespace app {

namespace {

// Drives the account history screen on a simulated phone: a canned accountlist answer is queued,
// the home screen gives way to historyMenu, and the rows and header are read back from the scene's
// view. The helpers build records, open the screen, look inside one row and drag the list. The
// answer has to be queued before the scene change, and the clock advanced after it, for the rows
// to exist. The last test needs no phone and checks the byte-cutting text function alone.
class HistoryMenuTest : public HomeFixture {
protected:
    // One history record. The credit balance is a number and the bonus balance a text, so the rows
    // are tested with both JSON kinds; amount takes either too.
    static nlohmann::json movement(int type, nlohmann::json amount,
                                   const std::string& detail = "Top-up by PromptPay") {
        return {{"mb_account_type", type},         {"mb_account_issuedate", "2019-03-05 09:07:00"},
                {"mb_account_detail", detail},     {"mb_account_totalamount", amount},
                {"mb_account_balancecredit", 520}, {"mb_account_balancebonus", "40"}};
    }
    void openHistory(const nlohmann::json& answerBody, const std::string& lang = "th") {
        openHome(memberRecord(), lang);
        // Queued before the scene change because the fixture's standing handler answers everything
        // except the member read with a fail status, which would bring up the empty block instead
        // of rows.
        answer("accountlist", answerBody);
        runtime->scenes().gotoScene("historyMenu", {.effect = engine::SceneEffect::SlideLeft, .time = 400});
        runtime->advance(kSceneChangeMs);
    }
    // Dereferences the scene unchecked, so historyMenu must have been entered first.
    std::shared_ptr<engine::Group> view() const { return runtime->scenes().scene("historyMenu")->view(); }
    std::shared_ptr<engine::TableView> list() const {
        return findOf<engine::TableView>(view(), [](const engine::TableView&) { return true; });
    }
    template <typename T>
    std::shared_ptr<T> inRow(size_t index, const std::string& name) const {
        // Searches by test name within one row's group, so an equal name in another row can't
        // satisfy it. Rows count from 1, and null means the row has no such part.
        return findOf<T>(list()->getRowAtIndex(index)->group(),
                         [&](const T& t) { return t.testName() == name; });
    }
    bool rowShows(size_t index, const std::string& text) const {
        return findOf<engine::Text>(list()->getRowAtIndex(index)->group(),
                                    [&](const engine::Text& t) { return t.text() == text; }) != nullptr;
    }
    bool emptyBlockShown() const { return shows(dict("no_record_found")); }
    // Drags straight down from 20 below the list's top edge, at mid-width, over 300 ms, then gives
    // the list 400 ms to settle and any reload to finish.
    void pull(double distance) {
        auto bounds = list()->contentBounds();
        double x = bounds.x + bounds.width / 2, y = bounds.y + 20;
        drive({{"cmd", "drag"}, {"x1", x}, {"y1", y}, {"x2", x}, {"y2", y + distance}, {"ms", 300}});
        runtime->advance(400);
    }
};

// Channels run from 0 to 1, so each byte is divided by 255: 0x1D is 29, about 0.114.
constexpr engine::Color kGreen{0x1D / 255.f, 0xC2 / 255.f, 0x46 / 255.f, 1};
constexpr engine::Color kRed{0xAF / 255.f, 0x22 / 255.f, 0x2D / 255.f, 1};

TEST_F(HistoryMenuTest, RowsShowEdgeAmountAndTextByType) {
    openHistory(success(nlohmann::json::array(
        {movement(1, 100), movement(2, 40, "AB-12"), movement(3, 20), movement(2, 0, "AB-12")})));
    // The header adds credit and bonus from the member record: 560 + 40 gives 600.00.
    EXPECT_TRUE(shows("฿600.00"));
    auto sent = sentTo("accountlist");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["mem_id"], "7");
    EXPECT_EQ(sent[0]["mem_type"], "1");
    EXPECT_EQ(sent[0]["mem_token"], "TOKEN");
    ASSERT_EQ(list()->getNumRows(), 4u);
    EXPECT_DOUBLE_EQ(list()->getRowAtIndex(1)->height(), 110);
    EXPECT_FALSE(emptyBlockShown());

    struct Case {
        size_t row;
        engine::Color edge;
        std::string amount;  // "" for none
        engine::Color ink;
    };
    // The edge follows the type, while the amount's ink also depends on the value: type 2 with 40
    // is red, but with 0 it keeps the red edge and shows an unsigned ฿0 in the theme colour. Type
    // 3 has a green edge and no amount, although its record carries 20.
    for (const Case& c : {Case{1, kGreen, "฿+100", kGreen}, Case{2, kRed, "฿-40", kRed},
                          Case{3, kGreen, "", {}}, Case{4, kRed, "฿0", myapp.themeColor}}) {
        SCOPED_TRACE(c.row);
        auto edge = inRow<engine::RectShape>(c.row, "edge");
        ASSERT_TRUE(edge);
        EXPECT_EQ(edge->fillColor(), c.edge);
        auto amount = inRow<engine::Text>(c.row, "amount");
        if (c.amount.empty()) {
            EXPECT_FALSE(amount);
            continue;
        }
        ASSERT_TRUE(amount);
        EXPECT_EQ(amount->text(), c.amount);
        EXPECT_EQ(amount->style().color, c.ink);
    }
    EXPECT_TRUE(rowShows(1, "Top-up by PromptPay"));
    // The detail AB-12 loses its first three bytes, which leaves 12 after the dictionary word.
    EXPECT_TRUE(rowShows(2, dict("usedmachine") + " 12"));
    EXPECT_TRUE(rowShows(1, dict("cash_balance") + " 520 " + dict("baht")));
    EXPECT_TRUE(rowShows(1, dict("credit_balance") + " 40 " + dict("baht")));
}

TEST_F(HistoryMenuTest, DateBlockInThaiAndEnglish) {
    // The Thai year is the Buddhist one cut to two digits: 2019 + 543 = 2562, shown as 62. English
    // keeps 2019.
    for (const auto& [lang, year] : {std::pair{"th", "62"}, std::pair{"en", "2019"}}) {
        SCOPED_TRACE(lang);
        openHistory(success(nlohmann::json::array({movement(1, 100)})), lang);
        EXPECT_TRUE(rowShows(1, "5"));
        EXPECT_TRUE(rowShows(1, dict("m03") + " " + year));
        EXPECT_TRUE(rowShows(1, "( 09:07" + dict("time_unit") + " )"));
        // Ends this phone so that the next language starts from a fresh launch.
        stop();
    }
}

TEST_F(HistoryMenuTest, EmptySuccessShowsNothingAndAFailureShowsTheEmptyBlock) {
    openHistory(success(nlohmann::json::array()));
    EXPECT_EQ(list()->getNumRows(), 0u);
    EXPECT_FALSE(emptyBlockShown());
    runtime->scenes().gotoScene("homepage", {.effect = engine::SceneEffect::SlideRight, .time = 400});
    runtime->advance(kSceneChangeMs);

    answer("accountlist", failure());
    runtime->scenes().gotoScene("historyMenu", {.effect = engine::SceneEffect::SlideLeft, .time = 400});
    runtime->advance(kSceneChangeMs);
    EXPECT_TRUE(emptyBlockShown());
    EXPECT_FALSE(runtime->natives().activityIndicator());
}

TEST_F(HistoryMenuTest, PullingFiftyDoesNotReloadSeventyReloadsOnce) {
    openHistory(success(nlohmann::json::array({movement(1, 100), movement(2, 40, "AB-12")})));
    // Already queued for the short pull: if 50 triggered a reload, the request count would reach
    // 2. The pull of 70 uses it, and the drop from two rows to one shows that the list was
    // replaced, not extended.
    answer("accountlist", success(nlohmann::json::array({movement(1, 100)})));
    pull(50);
    EXPECT_EQ(sentTo("accountlist").size(), 1u);
    pull(70);
    EXPECT_EQ(sentTo("accountlist").size(), 2u);
    EXPECT_EQ(list()->getNumRows(), 1u);
    answer("accountlist", failure());
    pull(90);
    EXPECT_EQ(list()->getNumRows(), 1u);  // the rows shown stay under the empty block
    EXPECT_TRUE(emptyBlockShown());
}

TEST_F(HistoryMenuTest, AFailedMemberReadKeepsTheFirstFigure) {
    auto member = memberRecord();
    openHome(member);
    // Differs from the 560 and 40 that home was opened with, so 120.00 can only come from
    // MemberInfo as it stood on entry. The credit is text and must still add up as a number: 100 +
    // 20.
    member["wallet"] = {{"credit", "100"}, {"bonus", 20}};
    myapp.MemberInfo = member;
    // Set after openHome, which installs its own handler; from here each request without a queued
    // answer fails, the member read included.
    http->setHandler([](const engine::FakeHttpClient::Sent&) -> engine::FakeHttpClient::Script {
        return {engine::httpAnswer(200, R"({"Status":"fail"})")};
    });
    runtime->scenes().gotoScene("historyMenu", {.effect = engine::SceneEffect::SlideLeft, .time = 400});
    runtime->advance(kSceneChangeMs);
    EXPECT_TRUE(shows("฿120.00"));
}

}  // namespace

TEST(WithoutLeadingBytes, CutsOnWholeCharacters) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // Thai characters take three bytes each in UTF-8. In ใช้12 the cut removes exactly the first
    // one; in ABใช้ it lands inside ใ, after one of its bytes, so the whole character goes. Text
    // no longer than the cut gives an empty string.
    for (const Case& c : {Case{"AB-12", "12"}, Case{"AB", ""}, Case{"", ""}, Case{"ใช้12", "ช้12"},
                          Case{"ABใช้", "ช้"}, Case{"No.ARI002", "ARI002"}}) {
        EXPECT_EQ(withoutLeadingBytes(c.text, 3), c.shown) << c.text;
    }
}

}  // namespace app
