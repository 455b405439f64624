// The message screen: the read notice sent once for an unread message, the back arrow to the
// reloaded messages page, the wrapped text, and the date line with the full year under a
// downloaded picture or the short year without one.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "engine/image.h"
#include "engine/text.h"
#include "engine/widgets/scroll_view.h"
#include "home_fixture.h"
#include "ui_fixture.h"

namespace app {

namespace {

constexpr const char* kPictureUrl = "https://media.example/messages/m11.png";

// Tests reach the scene in two ways: by tapping a row of the messages page, or through openDetail,
// which hands the record straight to the scene as params. The second way lets a test feed in
// records of any shape.
class MessageDetailTest : public HomeFixture {
protected:
    std::shared_ptr<engine::Scene> detail() const { return runtime->scenes().scene("message_detail"); }
    void openDetail(const nlohmann::json& message) {
        runtime->scenes().gotoScene("message_detail",
                                    {.effect = engine::SceneEffect::SlideLeft, .params = message});
        // The slide has to run to its end before the scene name is asserted and before the test
        // touches the screen.
        runtime->advance(kSceneChangeMs);
        ASSERT_EQ(scene(), "message_detail");
    }
    void back() {
        ASSERT_TRUE(tap("back"));
        runtime->advance(kSceneChangeMs);
    }
    // Matches on the stored file name, which is m11 without the .png of the address. Returns null
    // when the scene shows no such picture, and the failed download is checked that way.
    std::shared_ptr<engine::Image> picture() const {
        return findOf<engine::Image>(detail()->view(),
                                     [](const engine::Image& i) { return i.file() == "m11"; });
    }
    // A picture as the media server sends it, wider than the screen.
    static std::string pngBytes() {
        // Real PNG bytes are encoded in memory. The picture is 600 wide, so a shown width of W() -
        // 16 proves that it was scaled to the screen.
        QImage image(600, 300, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    }
    // Starts from the unread record so that the other fields stay the same, then sets the read
    // mark to 1 so that opening it adds no read notice to the count.
    static nlohmann::json withPicture() {
        auto message = unreadMessage();
        message["noti_message_pict"] = kPictureUrl;
        message["noti_message_read"] = 1;
        return message;
    }
    // Counts requests by their exact address, whatever their answer was, so a download that ends
    // in 404 counts too.
    long downloads() const {
        return std::ranges::count_if(http->sent(),
                                     [](const auto& s) { return s.request.url == kPictureUrl; });
    }
};

}  // namespace

TEST_F(MessageDetailTest, AnUnreadMessageIsMarkedReadOnceAndTheBackArrowReloadsTheList) {
    openMessages(nlohmann::json::array({unreadMessage(), readMessage()}));
    ASSERT_TRUE(tap("Washers at Ari are back."));
    runtime->advance(kSceneChangeMs);
    ASSERT_EQ(scene(), "message_detail");
    auto notices = sentTo("readmessage");
    ASSERT_EQ(notices.size(), 1u);
    // Comparing the whole map makes an extra form field fail the test as well as a missing one.
    EXPECT_EQ(notices[0],
              (std::map<std::string, std::string>{
                  {"mem_id", "7"}, {"mem_type", "1"}, {"message_id", "11"}, {"mem_token", "TOKEN"}}));
    auto text = findOf<engine::Text>(
        detail()->view(), [](const engine::Text& t) { return t.text() == "Washers at Ari are back."; });
    ASSERT_TRUE(text);
    EXPECT_DOUBLE_EQ(text->style().wrapWidth, W() - 32);
    EXPECT_TRUE(shows(dict("message")));

    // Taken just before going back, so the check below measures what the back arrow causes and not
    // the loads that opened the page.
    size_t loads = messagePageLoads();
    back();
    EXPECT_EQ(scene(), "homepage");
    EXPECT_EQ(currentPage(), "message");
    EXPECT_EQ(messagePageLoads(), loads + 2);  // chosen again, then forced
    EXPECT_EQ(sentTo("readmessage").size(), 1u);
    EXPECT_EQ(detail()->view()->numChildren(), 0u);  // its content goes once it is hidden

    ASSERT_TRUE(tap("Top up by PromptPay."));  // a read message
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "message_detail");
    EXPECT_EQ(sentTo("readmessage").size(), 1u);
}

// The Thai lines differ only in the year: 2020 is 2563 in the Buddhist calendar, shortened to 63.
// The English lines are identical, so only the Thai case tells the short form from the full one.
struct DateLineCase {
    const char* lang;
    const char* shortLine;
    const char* fullLine;
};

class MessageDateLines : public MessageDetailTest, public ::testing::WithParamInterface<DateLineCase> {};

TEST_P(MessageDateLines, ShortYearWithoutPictureFullYearUnderTheDownloadedPicture) {
    const auto& c = GetParam();
    openHome(memberRecord(), c.lang);
    openDetail(readMessage());
    EXPECT_TRUE(shows(c.shortLine));
    back();

    // Opened from the dashboard's announcements, it comes back to the messages page too.
    http->answer(kPictureUrl, {engine::httpAnswer(200, pngBytes()), 100});
    openDetail(withPicture());
    EXPECT_FALSE(shows(c.fullLine));
    // The picture's answer takes 100 ms. The date line is still absent before this step, and 150
    // ms carries the clock past the arrival, so the line appears together with the picture.
    runtime->advance(150);
    ASSERT_TRUE(picture());
    EXPECT_TRUE(std::filesystem::exists(dir / "documents" / "m11"));
    EXPECT_DOUBLE_EQ(picture()->width(), W() - 16);
    auto line =
        findOf<engine::Text>(detail()->view(), [&](const engine::Text& t) { return t.text() == c.fullLine; });
    ASSERT_TRUE(line);
    // The top of the line must lie below the picture's lower edge, which is its y plus its height.
    EXPECT_GT(line->contentBounds().y, picture()->contentBounds().y + picture()->contentBounds().height);
    EXPECT_EQ(line->style().color, myapp.themeColor);
    back();
    EXPECT_EQ(currentPage(), "message");

    // Every opening downloads it again; a failed download shows neither picture nor date.
    http->answer(kPictureUrl, {engine::httpAnswer(404, "gone")});
    openDetail(withPicture());
    runtime->advance(100);
    // Two openings give two requests, although the first one had already stored the file m11 in
    // the documents folder.
    EXPECT_EQ(downloads(), 2);
    EXPECT_FALSE(picture());
    EXPECT_FALSE(shows(c.fullLine));
    EXPECT_FALSE(shows(c.shortLine));
}

INSTANTIATE_TEST_SUITE_P(Languages, MessageDateLines,
                         ::testing::Values(DateLineCase{"th", "4 ก.ค. 63 (09:05 น.)",
                                                        "4 ก.ค. 2563 (09:05 น.)"},
                                           DateLineCase{"en", "4 Jul 2020 (09:05)", "4 Jul 2020 (09:05)"}),
                         [](const auto& info) { return std::string(info.param.lang); });

TEST_F(MessageDetailTest, MalformedMessagesShowWhatTheyCanAndSendNothing) {
    openHome();
    auto message = withPicture();
    message["id"] = "../data.db";  // no file name: shown as without a picture
    openDetail(message);
    runtime->advance(100);
    EXPECT_EQ(downloads(), 0);
    // openHome() was called without a language and the page comes up in Thai, hence the short year
    // 63.
    EXPECT_TRUE(shows("4 ก.ค. 63 (09:05 น.)"));
    back();

    // The three records are a plain text, an object without fields, and an object whose fields
    // have the wrong types. Each must still show the heading and let the back arrow work.
    for (const nlohmann::json& odd :
         {nlohmann::json("not a record"), nlohmann::json::object(),
          nlohmann::json{
              {"noti_message_read", "0"}, {"noti_message_issuedate", 5}, {"noti_message_detail", nullptr}}}) {
        SCOPED_TRACE(odd.dump());
        openDetail(odd);
        EXPECT_TRUE(shows(dict("message")));
        back();
    }
    EXPECT_EQ(sentTo("readmessage").size(), 1u);  // the one marked unread as text
}

}  // namespace app
