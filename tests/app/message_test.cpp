// The messages page: rows of 75 units with the read and unread looks and the short date, loads
// that keep or replace the rows, and pull to refresh.
#include <gtest/gtest.h>

#include "engine/image.h"
#include "engine/text.h"
#include "home_fixture.h"
#include "ui_fixture.h"

namespace app {

namespace {

// Works on the rows through messageList(). Row numbers start at 1, so the first record of the
// answer is row 1.
class MessageTest : public HomeFixture {
protected:
    // Returns null when the row has no such text. The row itself must exist, because the result of
    // getRowAtIndex is used without a check.
    std::shared_ptr<engine::Text> rowText(size_t index, const std::string& text) const {
        return findOf<engine::Text>(messageList()->getRowAtIndex(index)->group(),
                                    [&](const engine::Text& t) { return t.text() == text; });
    }
    // The filter accepts whatever image it is given, so this relies on the read mark being the
    // image that the search finds in the row.
    std::string rowIcon(size_t index) const {
        auto icon = findOf<engine::Image>(messageList()->getRowAtIndex(index)->group(),
                                          [](const engine::Image&) { return true; });
        return icon ? icon->file() : "";
    }
    // Drags the list down from near its top by `distance` units and lets go.
    void pull(double distance) {
        // The drag starts 20 units below the list's top, in the middle of its width, and moves
        // straight down, so `distance` is the whole vertical travel.
        auto bounds = messageList()->contentBounds();
        double x = bounds.x + bounds.width / 2, y = bounds.y + 20;
        drive({{"cmd", "drag"}, {"x1", x}, {"y1", y}, {"x2", x}, {"y2", y + distance}, {"ms", 300}});
        runtime->advance(400);  // the bounce back to the top
    }
};

struct DateCase {
    const char* lang;
    const char* date;
};

class MessageDates : public MessageTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(MessageDates, RowsShowTheirReadMarkFontAndShortDate) {
    openMessages(nlohmann::json::array({unreadMessage(), readMessage()}), GetParam().lang);
    auto list = messageList();
    ASSERT_EQ(list->getNumRows(), 2u);
    EXPECT_DOUBLE_EQ(list->getRowAtIndex(1)->height(), 75);
    // The row carries the complete record as its params, unchanged.
    EXPECT_EQ(list->getRowAtIndex(1)->params(), unreadMessage());

    EXPECT_EQ(rowIcon(1), "assets/icon-news-unread3.png");
    EXPECT_EQ(rowIcon(2), "assets/icon-news-read3.png");
    auto unread = rowText(1, "Washers at Ari are back.");
    auto read = rowText(2, "Top up by PromptPay.");
    ASSERT_TRUE(unread && read);
    EXPECT_EQ(unread->style().font, myapp.mainFontBold);
    // The looks differ in font and opacity: bold at 0.8 for unread, regular at 0.4 for read.
    EXPECT_FLOAT_EQ(unread->style().color.a, 0.8f);
    EXPECT_EQ(read->style().font, myapp.mainFont);
    EXPECT_FLOAT_EQ(read->style().color.a, 0.4f);
    auto date = rowText(1, GetParam().date);
    ASSERT_TRUE(date);
    EXPECT_LT(date->style().fontSize, unread->style().fontSize);
}

INSTANTIATE_TEST_SUITE_P(Languages, MessageDates,
                         ::testing::Values(DateCase{"th", "( 4 ก.ค. 63 )"}, DateCase{"en", "( 4 Jul 2020 )"}),
                         [](const auto& info) { return std::string(info.param.lang); });

}  // namespace

TEST_F(MessageTest, AFailedLoadKeepsTheRowsAndAnEmptyListShowsNone) {
    openMessages(nlohmann::json::array({unreadMessage(), readMessage()}));
    answer("messagelist", failure());
    arranger()->forceReload("message");
    runtime->advance(50);
    EXPECT_EQ(messageList()->getNumRows(), 2u);

    // Two entries arrive but one is a plain text, so it is skipped and one row remains.
    answer("messagelist", success(nlohmann::json::array({readMessage(), "not a record"})));
    arranger()->forceReload("message");
    runtime->advance(50);
    EXPECT_EQ(messageList()->getNumRows(), 1u);

    // A successful answer with no entries clears the list, unlike the failed load above, which
    // left both rows in place.
    answer("messagelist", success(nlohmann::json::array()));
    arranger()->forceReload("message");
    runtime->advance(50);
    EXPECT_EQ(messageList()->getNumRows(), 0u);
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(popupTexts().empty());
    EXPECT_FALSE(runtime->natives().activityIndicator());
}

TEST_F(MessageTest, PullingDownMoreThan60UnitsFromTheTopLoadsOnceMore) {
    openMessages(nlohmann::json::array({unreadMessage(), readMessage()}));
    ASSERT_EQ(messagePageLoads(), 1u);
    // 50 and 70 lie on either side of the 60 unit threshold, so the first pull must not load and
    // the second must.
    pull(50);
    EXPECT_EQ(messagePageLoads(), 1u);
    EXPECT_EQ(scene(), "homepage");  // a drag opens no message
    // The new answer has one row instead of two, so the row count shows that the pull also
    // replaced the rows.
    answer("messagelist", success(nlohmann::json::array({readMessage()})));
    pull(70);
    EXPECT_EQ(messagePageLoads(), 2u);
    EXPECT_EQ(messageList()->getNumRows(), 1u);
}

TEST_F(MessageTest, AListWithoutRowsDoesNotReactToPulling) {
    openMessages(nlohmann::json::array());
    // 90 units would be enough to reload a filled list, so the unchanged count comes from the
    // missing rows.
    pull(90);
    EXPECT_EQ(messagePageLoads(), 1u);
}

}  // namespace app
