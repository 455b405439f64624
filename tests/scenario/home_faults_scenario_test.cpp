// The home screen's pages under every back-end fault: what a member sees, that the app lives on
// with touches free, and that the page shows its data again once the fault is cleared.
#include <cctype>

#include "faulted_app.h"

using nlohmann::json;

namespace {

constexpr const char* kNetworkErrorEn = "Can't connect. Please check your internet connection and try again.";

// The resume event makes the dashboard read its data again, and the advance gives that read
// `waitMs` of app time to answer or fail. A failed ASSERT leaves only this helper; the test goes
// on to its own checks.
void reloadDashboard(FaultedApp& app, int64_t waitMs) {
    ASSERT_TRUE(app.ok({{"cmd", "event"}, {"name", "resume"}}));
    ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", waitMs}}));
}

// The side menu's language choice ("ภาษาไทย" or "English"); the home screen is built anew in it.
void chooseLanguage(FaultedApp& app, const std::string& choice) {
    app.openMenuItem("language");
    ASSERT_TRUE(app.tapText(choice));
    ASSERT_TRUE(app.advance(1000));
    ASSERT_TRUE(app.waitForScene("homepage"));
    ASSERT_TRUE(app.advance(2000));
}

// Whether the opened side menu shows that text; the menu is closed again after.
bool menuShows(FaultedApp& app, const std::string& text) {
    if (!app.tap("menu") || !app.advance(1000)) return false;
    const bool shown = app.showsText(text);
    return app.tap("menu") && app.advance(1000) && shown;
}

std::string backEndLanguage(FaultedApp& app) {
    return app.send({{"cmd", "state"}, {"field", "MemberInfo"}})["value"].value("lang", "");
}

}  // namespace

TEST(HomeFaultsScenario, LanguageChangesOnTheDeviceWhateverTheBackEndAnswers) {
    FaultedApp app;
    app.signIn("demo", "demo1234");
    ASSERT_EQ(backEndLanguage(app), "th");
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("inputlanguage", fault.name);
        chooseLanguage(app, "English");
        ASSERT_TRUE(app.advance(fault.waitMs));
        ASSERT_TRUE(app.alive());
        // The frame's alert speaks the new language already.
        if (fault.network) app.expectAlerts({{"Sorry", kNetworkErrorEn}});
        else app.expectAlerts({});
        EXPECT_FALSE(app.activityOn());
        EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "lang"}})["value"], "en");
        EXPECT_TRUE(menuShows(app, "Logout"));
        app.clearFault("inputlanguage");
        // The same choice now reaches the back-end, which the rebuilt screen's member record shows.
        chooseLanguage(app, "English");
        EXPECT_EQ(backEndLanguage(app), "en");
        chooseLanguage(app, "ภาษาไทย");
        EXPECT_EQ(backEndLanguage(app), "th");
        EXPECT_TRUE(menuShows(app, "ออกจากระบบ"));
    }
}

TEST(HomeFaultsScenario, BannerPageLeavesOutWhatItsFeedsCannotGive) {
    FaultedApp app;
    const char* feeds[] = {"getbannerfeed", "messagelist"};  // the banners and videos; the announcements
    auto shown = [&] {
        return std::vector<bool>{app.showsNamed("banner-slider"), app.showsNamed("video-0"),
                                 app.showsText("Frothly Channel"), app.showsNamed("announcement-1")};
    };
    const std::vector<bool> everything = {true, true, true, true};
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        for (const char* feed : feeds) app.setFault(feed, fault.name);
        app.signIn("demo", "demo1234");
        ASSERT_TRUE(app.advance(fault.waitMs));
        ASSERT_TRUE(app.alive());
        // The frame's alert for each of the image banners, the videos and the announcements; a
        // connection the world drops may take a request of the dashboard's with it.
        if (fault.network) app.expectNetworkAlerts(3);
        else app.expectAlerts({});
        EXPECT_FALSE(app.showsText(kSorry));
        EXPECT_FALSE(app.activityOn());
        EXPECT_TRUE(app.showsNamed("banner-page"));
        // A success whose lists came as records has nothing to show but keeps the channel's title.
        EXPECT_EQ(shown(), (std::vector<bool>{false, false, fault.is("wrong-types"), false}));
        for (const char* feed : feeds) app.clearFault(feed);
        app.openMenuItem("logout");
        app.signIn("demo", "demo1234");
        EXPECT_EQ(shown(), everything);
        app.openMenuItem("logout");
    }
}

TEST(HomeFaultsScenario, DashboardShowsTheBannerPageWhenTheMachinesInUseCannotBeRead) {
    FaultedApp app;
    app.signIn("somchai", "somchai1234");  // using ARI004: a face, no banner page
    ASSERT_FALSE(app.showsNamed("banner-page"));
    // One app and one session go through all the faults, so each pass ends by clearing its fault
    // and seeing the page recover. Without that, the next fault would start from a page that is
    // already broken.
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        // The fault must be in place before the reload, because only requests made after it can
        // meet it.
        app.setFault("washlist", fault.name);
        reloadDashboard(app, fault.waitMs);
        ASSERT_TRUE(app.alive());
        app.expectNetworkAlertIf(fault.network);
        EXPECT_FALSE(app.showsText(kSorry));
        EXPECT_FALSE(app.activityOn());
        EXPECT_EQ(app.scene(), "homepage");
        // A success answer whose records are of the wrong type is a success without records.
        EXPECT_EQ(app.showsNamed("banner-page"), std::string(fault.name) != "wrong-types");
        app.clearFault("washlist");
        reloadDashboard(app, 3000);
        EXPECT_FALSE(app.showsNamed("banner-page")) << app.console();
    }
}

TEST(HomeFaultsScenario, HistoryShowsItsEmptyStateWhenTheListCannotBeRead) {
    FaultedApp app;
    app.signIn("demo", "demo1234");
    // Starts from the home screen, which holds the history button. Waiting for the scene first
    // means that `waitMs` is spent on the list's answer and not on the change of page.
    auto openHistory = [&](int64_t waitMs) {
        ASSERT_TRUE(app.ok({{"cmd", "tap"}, {"name", "history"}}));
        ASSERT_TRUE(app.ok({{"cmd", "waitFor"}, {"scene", "historyMenu"}, {"timeout_ms", 2000}}));
        ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", waitMs}}));
    };
    // Each opening needs this return, as the button is on the home screen; the 3000 ms let that
    // screen settle before the next tap.
    auto goHome = [&] {
        ASSERT_TRUE(app.ok({{"cmd", "tap"}, {"name", "back"}}));
        ASSERT_TRUE(app.ok({{"cmd", "waitFor"}, {"scene", "homepage"}, {"timeout_ms", 2000}}));
        ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", 3000}}));
    };
    // "No items yet", the text of the empty state.
    const std::string noRecords = "ยังไม่มีรายการ";
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        app.setFault("accountlist", fault.name);
        openHistory(fault.waitMs);
        ASSERT_TRUE(app.alive());
        app.expectNetworkAlertIf(fault.network);
        EXPECT_FALSE(app.showsText(kSorry));
        EXPECT_FALSE(app.activityOn());
        // A success, even one whose records are not a list, hides the empty state.
        EXPECT_EQ(app.showsText(noRecords), std::string(fault.name) != "wrong-types");
        // Leaves while the fault is still set, so that the next opening is a fresh read of the
        // list and not the failed page seen again.
        goHome();
        app.clearFault("accountlist");
        openHistory(3000);
        // A hidden empty state alone does not prove recovery, since the wrong-types answer hides
        // it too; the `amount` check shows that rows are really there.
        EXPECT_FALSE(app.showsText(noRecords));
        EXPECT_TRUE(app.showsNamed("amount")) << "no history rows";
        goHome();
    }
}

namespace {

// The texts that look like a countdown ("12:34").
std::vector<std::string> countdowns(FaultedApp& app) {
    std::vector<std::string> found;
    // Kept in a named value because the loop below walks a part of it; a temporary answer would be
    // gone by then.
    const json shown = app.send({{"cmd", "texts"}});
    for (const auto& entry : shown["texts"]) {
        const std::string text = entry.value("text", "");
        // The length is tested first, so the indexes stay in range: "12:34" passes, while "1:234"
        // fails as its third character is no colon. The cast matters because Thai text has bytes
        // that are negative as plain char, which isdigit must not be given.
        if (text.size() == 5 && text[2] == ':' && std::isdigit(static_cast<unsigned char>(text[0])) &&
            std::isdigit(static_cast<unsigned char>(text[4])))
            found.push_back(text);
    }
    return found;
}

}  // namespace

TEST(HomeFaultsScenario, FaceCatchesUpWithItsMachineAfterSubscribeRefusalsAndARestart) {
    FaultedApp app;
    app.signIn("somchai", "somchai1234");  // using ARI004, whose face counts down
    // The reading before the link is cut; the face must have moved on from it later, although no
    // message reaches the app.
    const auto running = countdowns(app);
    ASSERT_EQ(running.size(), 1u) << app.send({{"cmd", "texts"}}).dump();

    // The refusal is set before the restart, so that when the app subscribes again after losing
    // its connection it is turned away with a 403 and stays cut off.
    ASSERT_EQ(app.operatorCall("POST", "faults/realtime/subscribe/status-403"), 200);
    ASSERT_EQ(app.operatorCall("POST", "faults/realtime/restart"), 200);
    ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", 5000}}));
    // The machine pauses while the app cannot hear it.
    ASSERT_EQ(app.operatorCall("POST", "machines/" + app.assetIdOf("ARI004") + "/faults/pause"), 200);
    ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", 5000}}));
    ASSERT_TRUE(app.alive());
    EXPECT_TRUE(app.alerts().empty());
    EXPECT_FALSE(app.showsText(kSorry));
    EXPECT_NE(countdowns(app), running) << "the face's own clock stopped while the link was down";

    // With the refusal lifted, the 60 s leave the app time to subscribe again and learn of the
    // pause it missed.
    ASSERT_EQ(app.operatorCall("DELETE", "faults/realtime/subscribe"), 200);
    ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", 60000}}));
    const auto paused = countdowns(app);
    ASSERT_EQ(paused.size(), 1u);
    // A paused face is told from a running one by two readings 5 s apart: a running countdown
    // would differ, a paused one keeps its text.
    ASSERT_TRUE(app.ok({{"cmd", "advance"}, {"ms", 5000}}));
    EXPECT_EQ(countdowns(app), paused) << "the stored pause did not reach the face: " << app.console();
}

TEST(HomeFaultsScenario, HomeScreenStaysEmptyWhenTheMemberCannotBeReadAndTheNextStartBuildsIt) {
    for (const BackendFault& fault : backendFaults()) {
        SCOPED_TRACE(fault.name);
        QTemporaryDir data;
        {
            FaultedApp app(data.path());
            app.setFault("getmemberinfo", fault.name);
            app.signIn("demo", "demo1234");
            ASSERT_TRUE(app.advance(fault.waitMs));
            app.expectQuietFailure(fault);
            EXPECT_EQ(app.scene(), "homepage");
            EXPECT_FALSE(app.showsNamed("menu"));
            // Back from the background the screen stays as it is: there is no dashboard to reload.
            app.clearFault("getmemberinfo");
            ASSERT_TRUE(app.ok({{"cmd", "event"}, {"name", "resume"}}));
            ASSERT_TRUE(app.advance(3000));
            ASSERT_TRUE(app.alive());
            EXPECT_FALSE(app.showsNamed("menu"));
            app.quit();
        }
        FaultedApp again(data.path());
        ASSERT_TRUE(again.advance(3000));  // the splash, and an automatic sign-in where a keychain keeps one
        if (again.scene() == "landing") again.signIn("demo", "demo1234");
        ASSERT_TRUE(again.waitForScene("homepage"));
        ASSERT_TRUE(again.advance(3000));
        EXPECT_TRUE(again.showsNamed("menu"));
        again.quit();
    }
}
