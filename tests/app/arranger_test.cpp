// The page arranger: the 75 % slide in 300 ms, the header rebuilt on the next opening, the page
// switch (shown at once, faded in when built already), bar titles, the dashboard standing in for
// the agent's and manager's pages, forced reloads and destroyAll.
#include <gtest/gtest.h>

#include "class/aui.h"
#include "engine/image.h"
#include "engine/text.h"
#include "home_fixture.h"
#include "ui_fixture.h"

namespace app {

namespace {

class ArrangerTest : public HomeFixture {
protected:
    // The layer's child at `index`: the pages come after the bar's parts, in the order built.
    std::shared_ptr<engine::DisplayObject> pageGroup(size_t index) const {
        return arranger()->layer()->children().at(index);
    }
    // The layer holds the shadow, the bar, the icon and its tap area before the pages.
    static constexpr size_t kFirstPage = 4;

    // The bar's title text and logo.
    std::shared_ptr<engine::Text> barTitle() const {
        return findOf<engine::Text>(arranger()->layer(),
                                    [](const engine::Text& t) { return t.style().fontSize == 16; });
    }
    std::shared_ptr<engine::Image> barLogo() const {
        return findOf<engine::Image>(
            arranger()->layer(), [](const engine::Image& i) { return i.file() == "assets/navitab3.png"; });
    }
};

}  // namespace

TEST_F(ArrangerTest, TheMenuIconSlidesTheLayer75PercentIn300msAndBack) {
    openHome();
    auto layer = arranger()->layer();
    auto entry = runtime->natives().newTextField(10, 10, 50, 20);
    runtime->stage().scenes()->insert(entry);
    runtime->natives().setKeyboardFocus(entry);

    ASSERT_TRUE(tap("menu"));
    EXPECT_TRUE(myapp.showMenu);
    EXPECT_EQ(runtime->natives().keyboardFocus(), nullptr);
    runtime->advance(100);
    EXPECT_GT(layer->x(), 0);
    EXPECT_LT(layer->x(), W() * 0.75);
    runtime->advance(200);
    EXPECT_DOUBLE_EQ(layer->x(), W() * 0.75);

    // accessMenu closes it the same way, keeping the keyboard focus.
    runtime->natives().setKeyboardFocus(entry);
    myapp.arranger->accessMenu();
    EXPECT_FALSE(myapp.showMenu);
    runtime->advance(kSlideMs);
    EXPECT_DOUBLE_EQ(layer->x(), 0);
    EXPECT_EQ(runtime->natives().keyboardFocus(), entry);
}

TEST_F(ArrangerTest, AMarkedHeaderIsRebuiltOnTheNextOpeningWithTheSameNameRule) {
    openHome();
    toggleMenu();
    toggleMenu();
    auto member = memberRecord();
    member["username"] = "ploy2";
    myapp.MemberInfo = member;
    EXPECT_FALSE(shows("ploy2"));
    myapp.reloadHome = true;
    size_t reads = sentTo("getmemberinfo").size();
    toggleMenu();
    EXPECT_TRUE(shows("ploy2"));
    EXPECT_FALSE(shows("ploy"));
    EXPECT_FALSE(myapp.reloadHome);
    EXPECT_EQ(sentTo("getmemberinfo").size(), reads + 1);  // the new figures refresh too

    toggleMenu();
    member["facebookid"] = "10158000000000001";
    myapp.MemberInfo = member;
    myapp.reloadHome = true;
    toggleMenu();
    EXPECT_TRUE(shows("Ploy Chaiyo"));
}

TEST_F(ArrangerTest, ANewPageShowsAtOnceAndABuiltOneFadesBackIn) {
    openHome();
    auto dashboard = pageGroup(kFirstPage);
    EXPECT_TRUE(barLogo()->alpha() == 1 && !barTitle()->isVisible());  // "Home" shows the logo

    arranger()->gotoPage("message");
    auto messages = pageGroup(kFirstPage + 1);
    EXPECT_DOUBLE_EQ(messages->x(), 0);
    EXPECT_DOUBLE_EQ(messages->alpha(), 1);
    EXPECT_DOUBLE_EQ(messages->y(), aui.barHeight() + runtime->system().info().statusBarHeight);
    EXPECT_DOUBLE_EQ(dashboard->x(), 2 * W());
    EXPECT_EQ(barTitle()->text(), dict("message"));
    EXPECT_TRUE(barTitle()->isVisible());
    EXPECT_DOUBLE_EQ(barLogo()->alpha(), 0);

    arranger()->gotoPage("dashboard");
    EXPECT_DOUBLE_EQ(messages->x(), 2 * W());
    EXPECT_DOUBLE_EQ(dashboard->x(), 0);
    EXPECT_DOUBLE_EQ(dashboard->alpha(), 0);
    runtime->advance(150);
    EXPECT_GT(dashboard->alpha(), 0);
    EXPECT_LT(dashboard->alpha(), 1);
    runtime->advance(170);
    EXPECT_DOUBLE_EQ(dashboard->alpha(), 1);

    arranger()->gotoPage("password");
    EXPECT_EQ(barTitle()->text(), dict("change_password"));
}

TEST_F(ArrangerTest, AgentAndManagerOpenTheDashboardAndAPageWithoutClassKeepsTheShownOne) {
    auto agent = memberRecord();
    agent["member_type"] = 6;
    openHome(agent);
    toggleMenu();
    consoleLines();
    ASSERT_TRUE(chooseItem("agent"));
    EXPECT_EQ(currentPage(), "dashboard");
    EXPECT_EQ(dashboardReloads(), 1u);
    arranger()->gotoPage("manager");
    EXPECT_EQ(dashboardReloads(), 1u);
    EXPECT_EQ(arranger()->layer()->numChildren(), kFirstPage + 1);  // one page, the dashboard

    runtime->advance(kSlideMs);  // the layer back in place before the menu opens again
    toggleMenu();
    ASSERT_TRUE(myapp.showMenu);
    arranger()->gotoPage("history");  // no page of that name
    EXPECT_EQ(currentPage(), "dashboard");
    EXPECT_FALSE(myapp.showMenu);
    const auto lines = consoleLines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("no page \"history\"") != std::string::npos; }),
              lines.end());
}

TEST_F(ArrangerTest, ForcedReloadsReachOnlyBuiltPagesOfThoseNames) {
    openHome();
    consoleLines();
    arranger()->forceReload("dashboard", 1);
    arranger()->forceReload("dashboard");
    arranger()->forceReload("message");  // not built: nothing
    arranger()->forceReload("manager");
    arranger()->forceReload("password");
    EXPECT_EQ(dashboardReloads(), 2u);
    EXPECT_EQ(messagePageLoads(), 0u);
}

TEST_F(ArrangerTest, DestroyAllRemovesTheLayerAndForgetsTheDashboard) {
    openHome();
    auto layer = arranger()->layer();
    ASSERT_NE(myapp.Dashboard, nullptr);
    arranger()->destroyAll();
    EXPECT_TRUE(layer->removed());
    EXPECT_EQ(myapp.Dashboard, nullptr);
    EXPECT_EQ(currentPage(), "");
    myapp.arranger->accessMenu();  // nothing left to slide
    EXPECT_FALSE(myapp.showMenu);
}

}  // namespace app
