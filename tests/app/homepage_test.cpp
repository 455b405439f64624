// The home screen: the member read, the header and its wallet figures, the menu per member type,
// rows that act only while the menu is open, sign-out, the language switch and the screen
// parameters.
#include <gtest/gtest.h>

#include <algorithm>

#include "class/mywallet.h"
#include "class/popup_mod.h"
#include "engine/group.h"
#include "engine/shapes.h"
#include "home_fixture.h"
#include "lib_util_channels.h"

namespace app {

namespace {

using Json = nlohmann::json;

struct MenuCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* what;
    // Json and not int, so that a case can give the type as a number, as text or as null.
    Json memberType;
    Json facebookid;  // null: the record has none
    std::vector<std::string> names;
    const char* shownName;
};

class MenuPerMember : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuPerMember, ListsTheItemsOfTheMemberTypeAndTheNameRule) {
    const auto& c = GetParam();
    Json member = {{"member_type", c.memberType}, {"username", "ploy"}, {"name", "Ploy Chaiyo"}};
    // A null in the table leaves the field out altogether, which is a different case from an empty
    // text. A null member type, by contrast, is put into the record as null.
    if (!c.facebookid.is_null()) member["facebookid"] = c.facebookid;
    std::vector<std::string> names;
    for (const auto& item : menuItems(member)) names.push_back(item.name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(displayName(member), c.shownName);
}

const std::vector<std::string> kFullMenu{"dashboard", "profile", "password", "message", "language", "logout"};
// The full menu without "password".
const std::vector<std::string> kNoPassword{"dashboard", "profile", "message", "language", "logout"};

// For type 1, only a facebookid that is an empty text marks a username account, with a password
// row and the username shown. A filled id, a missing field or the number 0 all give the shorter
// menu and the full name. The text "1" counts as 1, 6 gives the agent's menu, and both 9 and null
// fall to the manager's.
INSTANTIATE_TEST_SUITE_P(
    Members, MenuPerMember,
    ::testing::Values(MenuCase{"Username", 1, "", kFullMenu, "ploy"},
                      MenuCase{"Facebook", 1, "10158000000000001", kNoPassword, "Ploy Chaiyo"},
                      MenuCase{"NoFacebookField", 1, nullptr, kNoPassword, "Ploy Chaiyo"},
                      MenuCase{"FacebookIdNotText", 1, 0, kNoPassword, "Ploy Chaiyo"},
                      MenuCase{"TypeAsText", "1", "", kFullMenu, "ploy"},
                      MenuCase{"Agent", 6, "", {"agent", "profile", "language", "logout"}, "ploy"},
                      MenuCase{"Manager", 9, "", {"manager", "profile", "language", "logout"}, "ploy"},
                      MenuCase{"NoType", nullptr, "", {"manager", "profile", "language", "logout"}, "ploy"}),
    [](const auto& info) { return std::string(info.param.what); });

class HomepageTest : public HomeFixture {};

}  // namespace

TEST_F(HomepageTest, ReadsTheMemberThenShowsTheHeaderOverTheDarkGround) {
    openHome();
    auto reads = sentTo("getmemberinfo");
    // At least one and not exactly one, since each wallet refresh reads the member again. The
    // form's values are text, so the id 7 arrives as "7".
    ASSERT_GE(reads.size(), 1u);
    EXPECT_EQ(reads[0].at("mem_id"), "7");
    EXPECT_EQ(reads[0].at("mem_token"), "TOKEN");
    EXPECT_EQ(reads[0].at("member_type"), "1");
    EXPECT_EQ(myapp.MemberInfo.value("username", ""), "ploy");
    EXPECT_EQ(myapp.arranger, arranger());
    EXPECT_EQ(currentPage(), "dashboard");
    EXPECT_FALSE(runtime->natives().activityIndicator());

    // Child 0 is drawn first, so the ground lies under everything else on the screen.
    auto ground = std::dynamic_pointer_cast<engine::RectShape>(home()->view()->child(0));
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->fillColor(), myapp.dark4);
    EXPECT_DOUBLE_EQ(ground->width(), W());
    // The closed menu is covered by the page layer, so its texts can be seen only once it is open.
    toggleMenu();
    EXPECT_TRUE(shows("ploy"));
    EXPECT_TRUE(shows(myapp.version));
    EXPECT_TRUE(shows(dict("change_password")));

    // The header's figures count up with the wallet from the member record.
    auto credit = mywallet.cash["my-credit"].lock();
    // The maps are not named after the figures they hold: the credit of 560 is found in `cash`,
    // the bonus of 40 in `credit`. They hold weak pointers, so lock gives null when a label is
    // gone.
    auto bonus = mywallet.credit["my-bonus"].lock();
    auto points = mywallet.point["my-point"].lock();
    ASSERT_TRUE(credit && bonus && points);
    // Lets the counting run to its end; before that the labels may show figures on the way.
    runtime->advance(2000);
    EXPECT_EQ(credit->text(), "560");
    EXPECT_EQ(bonus->text(), "40");
    EXPECT_EQ(points->text(), "120");
}

TEST_F(HomepageTest, AFailedMemberReadLeavesTheScreenEmpty) {
    // Only launched: openHome would answer every member read with success.
    launch();
    myapp.session_token = "TOKEN";
    answer("getmemberinfo", failure());
    runtime->scenes().gotoScene("homepage");
    runtime->advance(100);
    EXPECT_EQ(scene(), "homepage");
    // The scene is current but has drawn nothing, and the checks below want the activity indicator
    // off and no alert raised.
    EXPECT_EQ(home()->view()->numChildren(), 0u);
    EXPECT_FALSE(runtime->natives().activityIndicator());
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(myapp.arranger, nullptr);
}

TEST_F(HomepageTest, RowsActOnlyWhileTheMenuIsOpen) {
    openHome();
    EXPECT_FALSE(chooseItem("message"));  // under the page layer, menu closed: hidden
    // Gives a slide started by mistake time to finish, so that the checks below would notice it.
    runtime->advance(kSlideMs);
    EXPECT_EQ(currentPage(), "dashboard");
    EXPECT_EQ(messagePageLoads(), 0u);

    toggleMenu();
    EXPECT_TRUE(myapp.showMenu);
    // Open, the page layer stands three quarters of the width to the right: at a width of 320 its
    // x would be 240.
    EXPECT_DOUBLE_EQ(arranger()->layer()->x(), W() * 0.75);
    ASSERT_TRUE(chooseItem("message"));
    runtime->advance(kSlideMs);
    EXPECT_EQ(currentPage(), "message");
    EXPECT_EQ(messagePageLoads(), 1u);
    EXPECT_FALSE(myapp.showMenu);
    EXPECT_DOUBLE_EQ(arranger()->layer()->x(), 0);
    EXPECT_FALSE(chooseItem("dashboard"));  // covered again, so hidden again
}

TEST_F(HomepageTest, ChoosingTheShownPageAgainClosesTheMenuAndReloadsOnlyDashboardAndMessages) {
    openHome();
    // Drops the lines from opening the screen, so that only reloads caused by the choice are
    // counted.
    consoleLines();
    toggleMenu();
    ASSERT_TRUE(chooseItem("dashboard"));
    runtime->advance(kSlideMs);
    EXPECT_FALSE(myapp.showMenu);
    EXPECT_EQ(dashboardReloads(), 1u);

    toggleMenu();
    ASSERT_TRUE(chooseItem("message"));
    runtime->advance(kSlideMs);
    toggleMenu();
    ASSERT_TRUE(chooseItem("message"));
    runtime->advance(kSlideMs);
    // One load when the first choice builds the page, and one when the second choice finds it
    // already shown.
    EXPECT_EQ(messagePageLoads(), 2u);

    toggleMenu();
    ASSERT_TRUE(chooseItem("password"));
    runtime->advance(kSlideMs);
    // Counts requests to every endpoint, so that choosing the shown password page again is seen to
    // send nothing at all.
    size_t requests = http->sent().size();
    toggleMenu();
    ASSERT_TRUE(chooseItem("password"));
    runtime->advance(kSlideMs);
    EXPECT_EQ(currentPage(), "password");
    EXPECT_FALSE(myapp.showMenu);
    EXPECT_EQ(http->sent().size(), requests);
    // The console was last read after the dashboard's own reload, so this also covers the steps
    // through messages and password.
    EXPECT_EQ(dashboardReloads(), 0u);
}

TEST_F(HomepageTest, SignOutDropsChannelsAndSignInKeysAndKeepsTheOthers) {
    openHome();
    std::vector<std::string> left;
    // Records the channels left. The function refers to the local `left`, so it is taken out again
    // right after the tap.
    setChannelLeaver([&](const std::string& channel) { left.push_back(channel); });
    myapp.connector = {{"A1", "machine-A1"}, {"B2", "machine-B2"}};
    for (const char* key :
         {"member_username", "member_pass", "username", "email", "avatar", "facebook_id", "member_token"})
        db().SET_DATA(key, "x");
    // Written beside the sign-in keys to show that signing out spares them.
    db().SET_DATA("member_type", "1");
    db().SET_DATA("policy", "accept");

    toggleMenu();
    ASSERT_TRUE(chooseItem("logout"));
    setChannelLeaver(nullptr);
    // No time has passed since the tap, so everything down to the Dashboard check must happen
    // within the tap itself. Only the change of scene needs the clock.
    EXPECT_EQ(left, (std::vector<std::string>{"machine-A1", "machine-B2"}));
    for (const char* key :
         {"member_username", "member_pass", "username", "email", "avatar", "facebook_id", "member_token"})
        EXPECT_FALSE(db().GET_DATA(key)) << key;
    EXPECT_EQ(db().GET_DATA("lang"), "th");
    EXPECT_EQ(db().GET_DATA("member_type"), "1");
    EXPECT_EQ(db().GET_DATA("policy"), "accept");
    // Emptied to an object and not to null, so that reading fields with a default still works.
    EXPECT_EQ(myapp.MemberInfo, Json::object());
    EXPECT_FALSE(myapp.session_token);
    EXPECT_EQ(myapp.avatar, "avatar.jpg");
    EXPECT_EQ(myapp.Dashboard, nullptr);
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(scene(), "landing");
    EXPECT_EQ(runtime->scenes().scene("homepage"), nullptr);  // built anew after the next sign-in
}

TEST_F(HomepageTest, ChoosingEnglishStoresItTellsTheBackEndAndRedrawsTheHomeScreen) {
    openHome();
    auto slider = engine::Group::create();
    // The slider is put on the stage so that its removal from there can be checked below.
    runtime->stage().scenes()->insert(slider);
    myapp.slider = slider;
    // Holding the old screen keeps its address in use, so the comparison after the redraw cannot
    // mistake a new screen for it.
    auto firstHome = home();

    toggleMenu();
    ASSERT_TRUE(chooseItem("language"));
    ASSERT_TRUE(tap("English"));
    EXPECT_EQ(db().GET_DATA("lang"), "en");
    EXPECT_EQ(myapp.lang, "en");
    auto told = sentTo("inputlanguage");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].at("mem_id"), "7");
    EXPECT_EQ(told[0].at("lang"), "en");
    EXPECT_TRUE(slider->removed());
    // The local `slider` still owns the group, so this shows that myapp's reference was cleared,
    // not merely that the object died.
    EXPECT_TRUE(myapp.slider.expired());

    runtime->advance(1000);  // to tempScene and back, 300 ms each
    EXPECT_EQ(scene(), "homepage");
    EXPECT_NE(home(), firstHome);
    toggleMenu();
    EXPECT_TRUE(shows("Home"));
    EXPECT_TRUE(shows("Logout"));
}

TEST_F(HomepageTest, CancellingTheLanguageChoiceKeepsEverythingButTheBannerSlider) {
    openHome();
    auto slider = engine::Group::create();
    auto scroll = engine::Group::create();
    runtime->stage().scenes()->insert(slider);
    runtime->stage().scenes()->insert(scroll);
    myapp.slider = slider;
    // A second group, to show below that cancelling takes the slider away but leaves the
    // dashboard's scroll in place.
    myapp.dashScroll = scroll;
    auto shownHome = home();

    toggleMenu();
    ASSERT_TRUE(chooseItem("language"));
    ASSERT_TRUE(tap(dict("cancel")));
    runtime->advance(kSceneChangeMs);
    EXPECT_EQ(myapp.lang, "th");
    EXPECT_EQ(db().GET_DATA("lang"), "th");
    EXPECT_TRUE(sentTo("inputlanguage").empty());
    EXPECT_EQ(scene(), "homepage");
    EXPECT_EQ(home(), shownHome);
    EXPECT_EQ(currentPage(), "dashboard");
    // The choice was opened from the menu, and cancelling returns to it still open.
    EXPECT_TRUE(myapp.showMenu);
    EXPECT_TRUE(slider->removed());
    EXPECT_TRUE(myapp.slider.expired());
    EXPECT_FALSE(scroll->removed());
}

TEST_F(HomepageTest, ParametersOfALaterVisitChooseAndReloadThePage) {
    launch();
    // An empty scene to go to. Leaving for it keeps the home screen built, so coming back counts
    // as a later visit.
    runtime->scenes().registerScene("elsewhere", [] { return std::make_shared<engine::Scene>(); });
    myapp.userInfo = {{"member_id", 7}, {"member_type", 1}};
    answerMembersWith(memberRecord());
    // The first visit is still reading the member when its parameters come: the dashboard shows.
    runtime->scenes().gotoScene("homepage", {.params = {{"page", "message"}, {"reload", true}}});
    runtime->advance(100);
    EXPECT_EQ(currentPage(), "dashboard");
    EXPECT_EQ(messagePageLoads(), 0u);

    // Back from the branch finder: the switch reloads with mode 2, the forced reload with mode 1.
    runtime->scenes().gotoScene("elsewhere");
    runtime->advance(100);
    // Drops the reload lines of the first visit, so that the count below belongs to this return
    // alone.
    consoleLines();
    runtime->scenes().gotoScene("homepage",
                                {.params = {{"page", "dashboard"}, {"reload", true}, {"addfunc", 1}}});
    runtime->advance(100);
    EXPECT_EQ(dashboardReloads(), 2u);

    // Back from a message: the messages page is built (and loads), then loads again, forced; the
    // next time the switch and the forced reload load it once each.
    runtime->scenes().gotoScene("elsewhere");
    runtime->advance(100);
    runtime->scenes().gotoScene("homepage", {.params = {{"page", "message"}, {"reload", true}}});
    runtime->advance(100);
    EXPECT_EQ(currentPage(), "message");
    // The count was 0 before this visit, so it holds one load from building the page and one
    // forced.
    EXPECT_EQ(messagePageLoads(), 2u);
    runtime->scenes().gotoScene("elsewhere");
    runtime->advance(100);
    runtime->scenes().gotoScene("homepage", {.params = {{"page", "message"}, {"reload", true}}});
    runtime->advance(100);
    // The count runs on from 2: this visit adds one load for the switch and one for the forced
    // reload.
    EXPECT_EQ(messagePageLoads(), 4u);
}

}  // namespace app

namespace app {

// The driver's `texts` list what the member sees: the closed menu lies under the page layer,
// and a popup's backdrop hides the screen under it.
TEST_F(HomepageTest, DriverTextsShowTheMenuOnlyWhenOpenAndNothingUnderAPopup) {
    openHome();
    // Asks the driver anew on each call, so every result is what can be seen at that moment.
    auto texts = [this] {
        std::vector<std::string> list;
        nlohmann::json answer = drive({{"cmd", "texts"}});
        for (const auto& entry : answer["texts"]) list.push_back(entry["text"]);
        return list;
    };
    auto has = [](const std::vector<std::string>& list, const std::string& text) {
        return std::find(list.begin(), list.end(), text) != list.end();
    };
    EXPECT_FALSE(has(texts(), "ข้อความ"));  // the "message" row
    // The driver must refuse a text it does not list, just as a finger could not reach the covered
    // row.
    EXPECT_EQ(drive({{"cmd", "tap"}, {"text", "ข้อความ"}})["ok"], false);

    toggleMenu();
    EXPECT_TRUE(has(texts(), "ข้อความ"));

    pm.create(6, {}, {.title = "FROTHLY", .content = "Hello", .btn = {"ตกลง"}});
    runtime->advance(500);
    // The whole list is compared. The menu is still open here, so any of its rows showing through
    // the backdrop would fail the test.
    EXPECT_EQ(texts(), (std::vector<std::string>{"FROTHLY", "Hello", "ตกลง"}));
    // The same row was listed before the popup came, so it is the backdrop that refuses the tap
    // now.
    EXPECT_EQ(drive({{"cmd", "tap"}, {"text", "ข้อความ"}})["ok"], false);
}

}  // namespace app
