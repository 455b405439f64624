// Mutated back-end answers to the requests screens send when they are shown: the home screen
// and its dashboard, the history, the branch list, the top-up menu and bills, and the card
// screen. Each round builds the screen afresh; it ends with the screen still current and the
// activity indicator off.
#include "fuzz_fixture.h"

#include "class/dashboard2.h"
#include "class/dashcover.h"

namespace app {

namespace {

struct ScreenCase {
    const char* scene;
    nlohmann::json params;
    const char* endpoint;
    const char* form;      // only requests whose form holds this field ("name" or "name=value") get it
    const char* recorded;  // the recorded answer that is mutated
    bool opensStrip;       // the dashboard's cover is opened too, which reads the machine strip
    std::map<std::string, nlohmann::json> answers;
};

const nlohmann::json kNoBookmarks = {
    {"Status", "fail"}, {"Message", "none"}, {"ResultValues", nlohmann::json::array()}};

const ScreenCase kCases[] = {
    {"homepage", nullptr, "getmemberinfo", "", "getmemberinfo", false, {}},
    {"homepage", nullptr, "washlist", "", "washlist", false, {}},
    {"homepage", nullptr, "getbannerfeed", "position=home_image", "getbannerfeed", false, {}},
    {"homepage", nullptr, "getbannerfeed", "position=home_video", "getbannerfeed_video", false, {}},
    {"homepage", nullptr, "messagelist", "tagid", "messagelist", false, {}},
    {"homepage", nullptr, "bookmarklist", "", "bookmarklist", true, {}},
    {"homepage", nullptr, "nearbylist", "", "nearbylist", true, {{"bookmarklist", kNoBookmarks}}},
    {"historyMenu", nullptr, "accountlist", "", "accountlist", false, {}},
    {"historyMenu", nullptr, "getmemberinfo", "", "getmemberinfo", false, {}},
    {"branchList", nullptr, "branchlist", "", "branchlist", false, {}},
    {"mainTopup", nullptr, "getmemberinfo", "", "getmemberinfo", false, {}},
    {"topup_promtpay", {{"paymenttype", 9}}, "requestpaymemtcredit", "", "requestpaymemtcredit", false, {}},
    {"topup_counter",
     {{"paymenttype", 4}},
     "requestpaymemtcredit",
     "",
     "requestpaymemtcredit_counter",
     false,
     {}},
    {"topup_creditcard", {{"paymenttype", 2}}, "checkuseromise", "", "checkuseromise_card", false, {}},
};

class ScreenAnswersFuzzTest : public FuzzFixture {
protected:
    void SetUp() override {
        FuzzFixture::SetUp();
        launchOnRecordings();
        db().SET_DATA("newopen", "6");  // past the cover's first uses
        db().SET_DATA("lang", "en");
        myapp.lang = "en";
        signInFromRecordings();
        myapp.topupValue = 100;
    }
    void show(const ScreenCase& c) {
        runtime->scenes().gotoScene(c.scene, {.effect = engine::SceneEffect::None, .params = c.params});
        settle(c);
    }
    // Builds the current screen anew as a language change does: through the redraw screen, which
    // drops the dashboard's shared objects and every hidden screen, and comes back.
    void rebuild(const ScreenCase& c) {
        runtime->scenes().gotoScene("tempScene", {.effect = engine::SceneEffect::None});
        settle(c);
    }
    void settle(const ScreenCase& c) {
        runtime->advance(kSceneChangeMs + 600);
        if (c.opensStrip)
            if (auto dashboard = std::dynamic_pointer_cast<Dashboard2>(myapp.Dashboard)) {
                dashboard->cover()->openPage();
                runtime->advance(600);
            }
    }
};

}  // namespace

TEST_F(ScreenAnswersFuzzTest, MutatedAnswersToTheRequestsOfShownScreens) {
    uint32_t seed = seedOr(1201);
    for (const ScreenCase& c : kCases) {
        SCOPED_TRACE(std::string(c.scene) + " reading " + c.endpoint + " " + c.form);
        fuzzedForm = c.form;
        answers = c.answers;
        fuzzEndpoint(c.endpoint, recordedFor(c.recorded), seed++, roundsOr(60), [&](int) {
            // What the last round left open is answered first; a refusal may lead elsewhere.
            closePopups();
            runtime->advance(kSceneChangeMs);
            scene() != c.scene ? show(c) : rebuild(c);
            EXPECT_EQ(scene(), c.scene);
            EXPECT_FALSE(runtime->natives().activityIndicator());
        });
        if (HasFailure()) return;
    }
}

}  // namespace app
