// Start-up against a headless runtime: app state, first-launch language, splash hand-over, and
// the push, resume, location and error listeners.
#include <gtest/gtest.h>
#include "test_dir.h"

#include <algorithm>
#include <filesystem>

#include "class/db.h"
#include "class/myapp.h"
#include "engine/http_fake.h"
#include "engine/runtime.h"
#include "lib_facebook.h"
#include "main.h"
#include "services/facebook.h"
#include "services/location.h"
#include "services/push.h"
#include "services/secure_store.h"
#include "stand_in_services.h"

namespace app {

namespace {

// Records the mode of each reload. A missing mode is stored as 0, so a reload without a mode and a
// reload(0) look the same in `modes`.
class CountingDashboard : public DashboardPage {
public:
    void reload(std::optional<int> mode) override { modes.push_back(mode.value_or(0)); }
    std::vector<int> modes;
};

class StartUpTest : public ::testing::Test, protected StandInServices {
protected:
    void SetUp() override {
        dir = uniqueTestDir("main");
        // A directory left by a run that broke off could bring a stored language along, and the
        // test of the first launch would not see a first launch.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "documents");
        start();
    }
    void TearDown() override {
        releaseStandIns();
        runtime.reset();
        std::filesystem::remove_all(dir);
    }
    void start() {
        engine::RuntimeOptions o;
        o.pixelWidth = 750;
        o.pixelHeight = 1334;
        o.contentWidth = 320;
        o.contentHeight = 570;
        o.folders.documents = (dir / "documents").string();
        o.device.deviceId = "test-device";
        runtime = std::make_unique<engine::Runtime>(o);
        runtime->console().setEcho(false);
        makeStandIns(*runtime, "test-device");
        settings.supportPhone = "02-000-0000";
        settings.backendUrlPro = "https://pro.example/apis/";
        settings.backendAuthKey = "K";
        startUp(*runtime, settings, standIns());
    }
    std::vector<std::string> console() { return runtime->console().drain(); }
    long memberReads() {
        return std::ranges::count_if(
            http->sent(), [](const auto& sent) { return sent.request.url.ends_with("/getmemberinfo"); });
    }

    std::filesystem::path dir;
    Settings settings;
    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace

TEST_F(StartUpTest, FillsTheAppState) {
    EXPECT_EQ(myapp.reso, 3);
    EXPECT_EQ(myapp.underSize, 1);
    EXPECT_EQ(myapp.version, "V1.0.300 pro Build 0704201225");
    EXPECT_EQ(myapp.ApiURL, "https://pro.example/apis/");
    EXPECT_EQ(myapp.phone, "02-000-0000");
    // Colour channels run from 0 to 1, so each byte is divided by 255: 0xF4 is 244, which gives
    // about 0.957.
    EXPECT_EQ(myapp.themeColor, (engine::Color{0xF4 / 255.0f, 0xBA / 255.0f, 0x1C / 255.0f, 1}));
    EXPECT_EQ(myapp.session_token, std::string());
    EXPECT_EQ(myapp.deviceID, "test-device");
    // Compares addresses: the app has to use the very object it was handed, not a second one.
    EXPECT_EQ(&app::facebook(), facebook.get());
}

TEST_F(StartUpTest, FirstLaunchStoresThaiAndALaterOneKeepsTheStoredLanguage) {
    EXPECT_EQ(myapp.lang, "th");
    runtime->advance(34);  // stored once the first frame is painted
    EXPECT_EQ(db().GET_DATA("lang"), "th");
    // Differs from the first-launch default, so "en" after the restart can only come from the
    // store.
    db().SET_DATA("lang", "en");
    releaseStandIns();
    runtime.reset();
    start();
    EXPECT_EQ(myapp.lang, "en");
}

TEST_F(StartUpTest, SplashHandsOverToLandingAfter1000ms) {
    runtime->advance(999);
    EXPECT_EQ(runtime->scenes().currentName(), "");
    EXPECT_EQ(runtime->stage().overlay()->numChildren(), 1u);
    // Brings the clock to 1016 ms, just past the hand-over at 1000.
    runtime->advance(17);
    EXPECT_EQ(runtime->scenes().currentName(), "landing");
    EXPECT_EQ(runtime->stage().overlay()->numChildren(), 0u);
}

TEST_F(StartUpTest, PushReloadsTheDashboardOnlyForTheNumberThree) {
    runtime->advance(20);
    EXPECT_EQ(myapp.pushID, "local-test-device");
    push->deliver({"", {{"update", 3}}, true});  // no dashboard yet: nothing happens
    auto dashboard = std::make_shared<CountingDashboard>();
    myapp.Dashboard = dashboard;
    // The text "3", another number and a message without data must all leave the dashboard alone.
    push->deliver({"", {{"update", "3"}}, true});
    push->deliver({"", {{"update", 2}}, true});
    push->deliver({"", nullptr, true});
    EXPECT_TRUE(dashboard->modes.empty());
    push->deliver({"", {{"update", 3}}, true});
    EXPECT_EQ(dashboard->modes, std::vector<int>{0});
}

TEST_F(StartUpTest, ResumeActsOnlyOnTheHomeScreen) {
    auto dashboard = std::make_shared<CountingDashboard>();
    myapp.Dashboard = dashboard;
    myapp.popupShow = true;
    // Past the splash hand-over at 1000 ms, so the resume finds landing as the current scene.
    runtime->advance(1100);  // on landing
    runtime->system().dispatchSystemEvent({"applicationResume"});
    EXPECT_TRUE(dashboard->modes.empty());
    EXPECT_TRUE(myapp.popupShow);

    // An empty scene under this name is enough, and it keeps the requests of the real home page
    // out of memberReads().
    runtime->scenes().registerScene("homepage", [] { return std::make_shared<engine::Scene>(); });
    runtime->scenes().gotoScene("homepage");
    // On the home screen too, a suspend must neither reload nor read the member; only the resume
    // does.
    runtime->system().dispatchSystemEvent({"applicationSuspend"});
    EXPECT_TRUE(dashboard->modes.empty());
    EXPECT_EQ(memberReads(), 0);
    runtime->system().dispatchSystemEvent({"applicationResume"});
    EXPECT_EQ(dashboard->modes, std::vector<int>{2});
    EXPECT_FALSE(myapp.popupShow);
    EXPECT_EQ(memberReads(), 1);  // the wallet figures refresh
}

TEST_F(StartUpTest, TakesOneLocationFix) {
    runtime->advance(200);
    ASSERT_TRUE(myapp.location.lat);
    EXPECT_DOUBLE_EQ(*myapp.location.lat, 13.7);
    EXPECT_DOUBLE_EQ(*myapp.location.lon, 100.5);
}

TEST_F(StartUpTest, AnErrorNothingCaughtIsWrittenAndTheAppGoesOn) {
    // Drops the lines written during start-up, so the search below sees only what the timers
    // cause.
    console();
    runtime->timers().performWithDelay(10,
                                       [](const engine::TimerEvent&) { throw std::runtime_error("boom"); });
    bool later = false;
    // Due 10 ms after the timer that throws, so it runs only if the error did not stop the timers.
    runtime->timers().performWithDelay(20, [&](const engine::TimerEvent&) { later = true; });
    runtime->advance(40);
    auto lines = console();
    auto at = std::find(lines.begin(), lines.end(), "Handling the unhandled error");
    ASSERT_NE(at, lines.end());
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ(*(at + 1), "boom");
    EXPECT_TRUE(later);
}

TEST_F(StartUpTest, BackKeyClosesTheKeyboardAndIsHandled) {
    auto field = runtime->natives().newTextField(10, 10, 100, 30);
    runtime->stage().scenes()->insert(field);
    runtime->natives().setKeyboardFocus(field);
    EXPECT_TRUE(runtime->system().dispatchKey({"back", "down"}));
    EXPECT_EQ(runtime->natives().keyboardFocus(), nullptr);
    // Another key counts as handled too, so it is the focus check above that shows what the back
    // key did.
    EXPECT_TRUE(runtime->system().dispatchKey({"a", "down"}));
}

}  // namespace app
