// The password page: the three checks in order with lengths in bytes, the request, a refusal
// that changes nothing, and a change that signs the member out for good.
#include <gtest/gtest.h>

#include "engine/group.h"
#include "home_fixture.h"

namespace app {

namespace {

// Each test starts on the password page, reached through the menu as a member would, with the
// sign-in token also stored in the database.
class PasswordTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        openHome();
        // The stored token lets the tests tell a refusal, which must keep it, from a password
        // change, which must delete it.
        db().SET_DATA("member_token", "TOKEN");
        toggleMenu();
        ASSERT_TRUE(chooseItem("password"));
        // The page slides in, so the clock runs through the slide before the current page is
        // checked.
        runtime->advance(kSlideMs);
        ASSERT_EQ(currentPage(), "password");
    }
    void fill(const std::string& current, const std::string& password, const std::string& confirm) {
        ASSERT_TRUE(type("current_password", current));
        ASSERT_TRUE(type("new_password", password));
        ASSERT_TRUE(type("confirm_newpassword", confirm));
    }
    void save() { ASSERT_TRUE(tap("save")); }
};

// `what` becomes part of the test's name, so it may hold only letters and digits.
struct CheckCase {
    const char *what, *current, *password, *confirm;
    const char* refusal;  // nullptr: the request goes out
};

class PasswordChecks : public PasswordTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(PasswordChecks, RefuseTheFirstFailureOrSendTheChange) {
    const auto& c = GetParam();
    fill(c.current, c.password, c.confirm);
    save();
    // A refusal shows its alert within the tap itself, without the clock moving, and no request
    // may go out.
    if (c.refusal) {
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].title, dict("warning"));
        EXPECT_EQ(alerts()[0].message, dict(c.refusal));
        EXPECT_EQ(alerts()[0].buttons, std::vector<std::string>{dict("ok")});
        EXPECT_TRUE(sentTo("changepassword").empty());
        return;
    }
    EXPECT_TRUE(alerts().empty());
    auto sent = sentTo("changepassword");
    ASSERT_EQ(sent.size(), 1u);
    // The confirmation is compared on the page only and is not among the fields sent.
    EXPECT_EQ(sent[0], (std::map<std::string, std::string>{{"mem_id", "7"},
                                                           {"mem_type", "1"},
                                                           {"oldpassword", c.current},
                                                           {"newpassword", c.password},
                                                           {"mem_token", "TOKEN"}}));
}

// The first case fails all three checks and must report only the first. Five bytes are refused and
// six pass, although the phrase keys say "more than 6". Each Thai letter takes three bytes in
// UTF-8, so two letters make six bytes and pass.
INSTANTIATE_TEST_SUITE_P(
    Entries, PasswordChecks,
    ::testing::Values(CheckCase{"ShortCurrentFirst", "12345", "abc", "abd", "password_must_be_more_than_6"},
                      CheckCase{"ShortCurrent", "12345", "abcdef", "abcdef", "password_must_be_more_than_6"},
                      CheckCase{"ShortNew", "123456", "abcde", "abcde", "new_password_must_be_more_than_6"},
                      CheckCase{"Mismatch", "123456", "abcdef", "abcdeg", "password_miss_match"},
                      CheckCase{"CaseCounts", "123456", "abcdef", "abcdeF", "password_miss_match"},
                      CheckCase{"SixBytes", "123456", "abcdef", "abcdef", nullptr},
                      CheckCase{"TwoThaiLetters", "123456", "กข", "กข", nullptr}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace

TEST_F(PasswordTest, AWrongCurrentPasswordKeepsTheMemberSignedInWithoutAMessage) {
    answer("changepassword", {{"Status", "fail"}, {"Message", "wrong password"}});
    fill("wrong1", "newpass1", "newpass1");
    save();
    // The indicator must be on as soon as save is tapped and off again once the answer has
    // arrived.
    EXPECT_TRUE(runtime->natives().activityIndicator());
    runtime->advance(50);
    EXPECT_FALSE(runtime->natives().activityIndicator());
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(scene(), "homepage");
    EXPECT_EQ(currentPage(), "password");
    // The token is held in memory and in the database, and a refused change must leave both as
    // they were.
    EXPECT_EQ(myapp.session_token, "TOKEN");
    EXPECT_EQ(db().GET_DATA("member_token"), "TOKEN");
    // The entries stay in their fields after a refusal.
    EXPECT_EQ(field("current_password")->text(), "wrong1");
    EXPECT_EQ(field("confirm_newpassword")->text(), "newpass1");
}

TEST_F(PasswordTest, AChangeSignsOutToLoginAndTheNextStartShowsTheWelcome) {
    // A plain group takes the place of the dashboard's scroll area. The local pointer keeps it
    // alive, so dashScroll can read as expired only because sign-out reset it, not because the
    // group was destroyed.
    auto scroll = engine::Group::create();
    runtime->stage().scenes()->insert(scroll);
    myapp.dashScroll = scroll;
    answer("changepassword", success(nlohmann::json::array()));
    fill("oldpass", "newpass1", "newpass1");
    save();
    runtime->advance(50);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, dict("success"));
    EXPECT_EQ(alerts()[0].message, dict("change_password_success_please_login_again"));
    // Both copies of the token are already gone when the alert is up, before the change to the
    // login scene has finished.
    EXPECT_FALSE(db().GET_DATA("member_token"));
    EXPECT_FALSE(myapp.session_token);
    EXPECT_TRUE(scroll->removed());
    EXPECT_TRUE(myapp.dashScroll.expired());
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "login");
    // The home scene is discarded and not merely hidden.
    EXPECT_EQ(runtime->scenes().scene("homepage"), nullptr);
    ASSERT_TRUE(answerAlert(1));

    // The app starts again after the sign-out. With no token left it must stop at the welcome and
    // send no login request of its own.
    relaunch();
    EXPECT_EQ(scene(), "landing");
    EXPECT_TRUE(shows("Login with Email"));
    EXPECT_TRUE(sentTo("memberlogin").empty());
}

}  // namespace app
