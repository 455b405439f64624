// Operator messages with read marks, and the banner and video feed with videos that play.
#include <QImage>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#include "sim_support.h"

using namespace simtest;

// Exercises the member API of the simulated world for operator messages and the banner feed. Every
// test begins with demo signed in, and that member's id and token go with the calls made on its
// behalf. The message tests change a read mark or the language in one call and look for the effect
// in a later one, so they rely on state the world keeps between requests. The banner tests go on
// to follow the addresses in the answer, fetching thumbnails over HTTP and playing the videos with
// Qt Multimedia.
class MessagesTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        demo = signIn("demo", "demo1234");
    }
    SignedIn demo;
};

TEST_F(MessagesTest, TheListHasSevenMessagesNewestFirstSomeReadOneWithAPicture) {
    const json list = memberApi(demo, "messagelist", {{"mem_type", "1"}})["ResultValues"];
    ASSERT_EQ(list.size(), 7u);
    int read = 0;
    int pictures = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& m = list[i];
        EXPECT_TRUE(m["noti_message_id"].is_number_integer());
        EXPECT_TRUE(m["id"].is_string());
        EXPECT_TRUE(m["noti_message_detail"].is_string());
        EXPECT_EQ(m["noti_message_issuedate"].get<std::string>().size(), 19u);
        // Dates are compared as text, which gives their order in time as long as the form is of
        // fixed width with the largest unit first; the length of 19 checked above holds the width.
        // Equal dates pass.
        if (i > 0) {
            EXPECT_LE(m["noti_message_issuedate"], list[i - 1]["noti_message_issuedate"]);
        }
        // The mark is a number, so with marks of 0 and 1 the sum is the count of read messages.
        read += m["noti_message_read"].get<int>();
        if (!m["noti_message_pict"].get<std::string>().empty()) {
            ++pictures;
            EXPECT_EQ(http("GET", m["noti_message_pict"]).status, 200);
        }
    }
    EXPECT_EQ(read, 3);
    EXPECT_EQ(pictures, 1);
}

TEST_F(MessagesTest, AnnouncementsForTheBannerPageAreLimitedByTagAndCount) {
    const json list = memberApi(demo, "messagelist", {{"tagid", "1"}, {"recordnumber", "5"}})["ResultValues"];
    EXPECT_EQ(list.size(), 5u);
    for (const json& m : list) EXPECT_EQ(m["noti_message_tag"], 1);
}

TEST_F(MessagesTest, ReadingAMessageMarksItForThatMemberOnly) {
    const json unread = memberApi(demo, "messagelist")["ResultValues"][0];
    ASSERT_EQ(unread["noti_message_read"], 0);
    // The list gives the id as a number, but request fields are text, hence the conversion.
    const std::string id = std::to_string(unread["noti_message_id"].get<int64_t>());
    EXPECT_EQ(memberApi(demo, "readmessage", {{"mem_type", "1"}, {"message_id", id}})["Status"], "success");
    EXPECT_EQ(memberApi(demo, "readmessage", {{"message_id", id}})["Status"],
              "success");  // again: still fine
    // Index 0 still finds the same message, because the list is ordered by date and marking one as
    // read does not move it.
    EXPECT_EQ(memberApi(demo, "messagelist")["ResultValues"][0]["noti_message_read"], 1);
    const auto somchai = signIn("somchai", "somchai1234");
    EXPECT_EQ(memberApi(somchai, "messagelist")["ResultValues"][0]["noti_message_read"], 0);
    EXPECT_EQ(memberApi(demo, "readmessage", {{"message_id", "9999"}})["Status"], "fail");
}

TEST_F(MessagesTest, APersonalMessageIsNotShownToOthers) {
    const auto somchai = signIn("somchai", "somchai1234");
    // Demo's list has seven entries, so the one missing here is the personal one.
    EXPECT_EQ(memberApi(somchai, "messagelist")["ResultValues"].size(), 6u);
}

TEST_F(MessagesTest, MessagesAreInTheMembersLanguage) {
    // The choice is stored with the member: the list call that follows names no language and still
    // comes back in Thai.
    memberApi(demo, "inputlanguage", {{"lang", "th"}});
    const std::string detail = memberApi(demo, "messagelist")["ResultValues"][0]["noti_message_detail"];
    EXPECT_NE(detail.find("เคล็ดลับ"), std::string::npos) << detail;
}

TEST_F(MessagesTest, BannerFeedGivesImagesAndVideosWithLoadableThumbnails) {
    for (const char* position : {"home_image", "home_video"}) {
        const json answer =
            api("getbannerfeed", {{"mem_id", demo.id}, {"mem_type", "1"}, {"position", position}});
        ASSERT_EQ(answer["Status"], "success");
        ASSERT_EQ(answer["ResultValues"].size(), 3u);
        for (const json& b : answer["ResultValues"]) {
            for (const char* field : {"banner_thumb", "banner_title", "banner_detail", "banner_url"}) {
                EXPECT_TRUE(b[field].is_string()) << field;
            }
            EXPECT_TRUE(b["banner_id"].is_number_integer());
            const HttpResult thumb = http("GET", b["banner_thumb"]);
            EXPECT_EQ(thumb.status, 200);
            // Bytes that cannot be decoded give a null image, so this catches an answer of 200
            // whose body is not a picture.
            EXPECT_FALSE(QImage::fromData(thumb.body, "PNG").isNull());
        }
    }
    EXPECT_EQ(api("getbannerfeed", {{"position", "sidebar"}})["Status"], "fail");
}

TEST_F(MessagesTest, VideosPlayInQtMultimediaFromTheMediaFolder) {
    const json videos =
        api("getbannerfeed", {{"mem_id", demo.id}, {"position", "home_video"}})["ResultValues"];
    int playable = 0;
    for (const json& v : videos) {
        const std::string url = v["banner_url"];
        // An entry may have no video behind it. The count of the others is checked after the loop,
        // so a feed with only empty addresses cannot pass unplayed.
        if (url.empty()) continue;
        ++playable;
        QImage first;  // outlives the sink, which hands over an empty frame as it goes
        QMediaPlayer player;
        QVideoSink sink;
        player.setVideoSink(&sink);
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, [&](const QVideoFrame& frame) {
            // An empty frame converts to a null image, so the next frame is tried until one holds
            // a picture; later frames are ignored.
            if (first.isNull()) first = frame.toImage();
        });
        player.setSource(QUrl(QString::fromStdString(url)));
        player.play();
        // A player error ends the wait too, so a video that cannot be played is reported below
        // with its error text instead of using up the whole time.
        ASSERT_TRUE(eventually(
            [&] {
                // The duration may come after the first frame on a busy machine.
                return (!first.isNull() && player.duration() > 0) || player.error() != QMediaPlayer::NoError;
            },
            20000))
            << url;
        EXPECT_EQ(player.error(), QMediaPlayer::NoError) << player.errorString().toStdString();
        EXPECT_EQ(first.size(), QSize(320, 180)) << url;
        // The duration is in milliseconds and need not match exactly: 2800 to 3200 passes.
        EXPECT_NEAR(player.duration(), 3000, 200) << url;
    }
    EXPECT_GE(playable, 2);
}

TEST_F(MessagesTest, VideoTitlesFollowTheMembersLanguage) {
    memberApi(demo, "inputlanguage", {{"lang", "th"}});
    const json videos =
        api("getbannerfeed", {{"mem_id", demo.id}, {"position", "home_video"}})["ResultValues"];
    EXPECT_EQ(videos[0]["banner_title"], "วิธีเริ่มใช้งานเครื่องด้วยแอป Frothly");
    // Without a member id there is no stored language to follow, so the title is English even
    // though demo has just switched to Thai.
    const json anonymous = api("getbannerfeed", {{"position", "home_video"}})["ResultValues"];
    EXPECT_EQ(anonymous[0]["banner_title"], "How to start a machine with Frothly");
}
