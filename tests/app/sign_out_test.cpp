// A session the back-end no longer takes: the marked refusal of the token the app holds signs the
// member out as the menu's logout does, with one alert however many requests were out; any other
// refusal stays an ordinary failure answer.
#include <gtest/gtest.h>

#include "class/popup_mod.h"
#include "home_fixture.h"
#include "lib_api.h"
#include "lib_api_upload.h"

namespace app {

namespace {

constexpr const char* kExpired = "Your session has expired. Please sign in again.";
const nlohmann::json kInvalidToken = {{"Status", "fail"},
                                      {"Message", kExpired},
                                      {"ResultValues", nlohmann::json::array()},
                                      {"error", "invalid_token"}};

class SignOutTest : public HomeFixture {
protected:
    static constexpr int64_t kAnswerMs = 200;

    // Every request from now on is answered with `status` and `body`, kAnswerMs later; a photo
    // upload takes a minute.
    void answerAllWith(int status, const nlohmann::json& body) {
        http->setHandler([status, body = body.dump()](const engine::FakeHttpClient::Sent& sent) {
            const bool upload = sent.request.url.ends_with("/uploadfile");
            return engine::FakeHttpClient::Script{engine::httpAnswer(status, body),
                                                  upload ? 60000 : kAnswerMs};
        });
    }
    // Three requests of the member out at once, as a screen sends them; how many answers reached
    // their callers. `resign` signs the member in anew while they are out.
    int sendThree(bool resign = false) {
        int answered = 0;
        auto count = [&answered](const nlohmann::json&) { ++answered; };
        api::getMemberInfo({{"mem_id", 7}, {"mem_token", *myapp.session_token}}, count);
        api::getMylist({{"mem_id", 7}}, count);
        api::accHistory({{"mem_id", 7}, {"mem_type", 1}}, count);
        runtime->advance(kAnswerMs / 2);
        if (resign) myapp.session_token = "NEWER";
        runtime->advance(kSceneChangeMs + kAnswerMs);
        return answered;
    }
    void storeSignInKeys() {
        for (const char* key :
             {"member_username", "member_pass", "username", "email", "avatar", "facebook_id", "member_token"})
            db().SET_DATA(key, "x");
    }
};

}  // namespace

TEST_F(SignOutTest, ARefusedHeldTokenSignsOutWithOneAlertHoweverManyRequestsWereOut) {
    openHome();
    storeSignInKeys();
    answerAllWith(401, kInvalidToken);
    runtime->natives().setActivityIndicator(true);
    pm.create(6, {}, {.title = "FROTHLY", .content = "a popup of the member", .btn = {"OK"}});
    api::uploadImage({{"file", "photo.jpg"}, {"mod", 1}}, {});  // under its "Uploading" layer
    ASSERT_GT(popupTexts().size(), 2u);
    EXPECT_EQ(sendThree(), 0);

    EXPECT_EQ(scene(), "landing");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, "ขออภัย");
    EXPECT_EQ(alerts()[0].message, "เซสชันของคุณสิ้นสุดแล้ว กรุณาลงชื่อเข้าใช้อีกครั้ง");
    EXPECT_FALSE(myapp.session_token);
    for (const char* key :
         {"member_username", "member_pass", "username", "email", "avatar", "facebook_id", "member_token"})
        EXPECT_FALSE(db().GET_DATA(key)) << key;
    EXPECT_EQ(myapp.MemberInfo, nlohmann::json::object());
    EXPECT_FALSE(runtime->natives().activityIndicator());
    EXPECT_TRUE(popupTexts().empty());
    EXPECT_EQ(http->outstanding(), 0u);

    ASSERT_TRUE(answerAlert(1));
    runtime->advance(5000);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(scene(), "landing");
    EXPECT_EQ(runtime->scenes().scene("homepage"), nullptr);  // built anew after the next sign-in
}

TEST_F(SignOutTest, OtherRefusalsAreOrdinaryFailures) {
    struct Case {
        const char* what;
        int status;
        nlohmann::json body;
        bool newerToken;  // the member signed in again while the request was out
    };
    const nlohmann::json unmarked = {{"Status", "fail"}, {"Message", "Access denied"}};
    const Case cases[] = {
        {"a wrong key", 401, unmarked, false},
        {"another status", 403, kInvalidToken, false},
        {"an older token", 401, kInvalidToken, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openHome();
        answerAllWith(c.status, c.body);
        EXPECT_EQ(sendThree(c.newerToken), 3);
        EXPECT_EQ(scene(), "homepage");
        EXPECT_TRUE(myapp.session_token);
        EXPECT_TRUE(alerts().empty());
        stop();
    }
}

}  // namespace app
