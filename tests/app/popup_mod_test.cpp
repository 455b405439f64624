// The popup manager: every kind closes by its own control (callback first), the backdrop keeps
// touches from the screen, message boxes grow, the refund page and "policy", the scrolling areas
// per screen class, clearAll, popups across scene changes, and `pm` on resume.
#include <gtest/gtest.h>
#include "stand_in_services.h"
#include "test_dir.h"

#include <optional>

#include "class/popup_mod.h"
#include "class/popup_mod_kinds.h"
#include "engine/http_fake.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "engine/web_view.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "lib_language.h"
#include "main.h"
#include "services/facebook.h"
#include "services/location.h"
#include "services/push.h"
#include "ui_fixture.h"

namespace app {

namespace {

// The three sets differ in their number of labels, because the kinds need one, two or three.
// optionsFor picks the set for a kind.
const PopupOptions kTwo{.title = "Title", .content = "Content", .btn = {"Yes", "No"}};
const PopupOptions kOne{.title = "Title", .content = "Content", .btn = {"OK"}};
const PopupOptions kThree{.title = "Title", .content = "Content", .btn = {"Thai", "English", "Later"}};

// Each open popup is one child of the stage's overlay, so these helpers read the popups' state
// from the overlay and not from the manager.
class PopupTest : public UiFixture {
protected:
    size_t open() const { return runtime->stage().overlay()->numChildren(); }
    // The last child is the popup created last. Call it only while one is open, because back() on
    // an empty list is undefined.
    std::shared_ptr<engine::Group> top() const {
        return std::static_pointer_cast<engine::Group>(runtime->stage().overlay()->children().back());
    }
    // The box is recognised by its corner radius of 16. The result is null for a popup without
    // such a shape.
    std::shared_ptr<engine::RoundedRect> box() const {
        return findOf<engine::RoundedRect>(
            top(), [](const engine::RoundedRect& r) { return r.cornerRadius() == 16; });
    }
};

// `choice` is the value the callback must receive. It is empty for kinds 1, 2 and 9, whose single
// accept control offers nothing to choose between.
struct Closing {
    int kind;
    const char* control;  // shown text, or a phrase key when it starts with '#'
    std::optional<int> choice;
};
// GoogleTest finds this overload by argument type and uses it to name the case in failure
// messages, where it would otherwise print raw bytes.
void PrintTo(const Closing& c, std::ostream* os) { *os << "kind " << c.kind << " " << c.control; }

// "#accept" becomes the phrase for accept in the current language, while "Yes" is used as it
// stands.
std::string controlText(const char* control) { return control[0] == '#' ? dict(control + 1) : control; }

PopupOptions optionsFor(int kind) { return kind == 6 ? kOne : kind == 8 ? kThree : kTwo; }

class PopupClosing : public PopupTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(PopupClosing, TheControlCallsBackOnceThenThePopupGoes) {
    const auto& c = GetParam();
    pm.create(c.kind, {}, optionsFor(c.kind));  // no callback: closing still works
    ASSERT_EQ(open(), 1u);
    ASSERT_TRUE(tap(controlText(c.control)));
    EXPECT_EQ(open(), 0u);
    runtime->advance(400);  // the next tap is a new single tap, not the second of a double tap

    std::vector<std::optional<int>> calls;
    // 99 cannot be mistaken for a real count, so it would show that the callback had not set it.
    size_t openDuringCallback = 99;
    pm.create(
        c.kind,
        [&](std::optional<int> choice) {
            calls.push_back(choice);
            openDuringCallback = open();
        },
        optionsFor(c.kind));
    ASSERT_TRUE(tap(controlText(c.control)));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], c.choice);
    EXPECT_EQ(openDuringCallback, 1u);  // the callback runs before the removal
    EXPECT_EQ(open(), 0u);
    // The control went with its popup, so a second tap finds nothing to press.
    EXPECT_FALSE(tap(controlText(c.control)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PopupClosing,
    ::testing::Values(Closing{1, "#accept", std::nullopt}, Closing{2, "#accept", std::nullopt},
                      Closing{9, "#accept", std::nullopt}, Closing{3, "#confirm", 1},
                      Closing{3, "#cancel", 2}, Closing{4, "#confirm", 1}, Closing{4, "#cancel", 2},
                      Closing{5, "Yes", 1}, Closing{5, "No", 2}, Closing{6, "OK", 1},
                      Closing{7, "#confirm", 1}, Closing{8, "Thai", 1}, Closing{8, "English", 2},
                      Closing{8, "Later", 3}, Closing{10, "Yes", 1}, Closing{10, "No", 2}));

TEST_F(PopupTest, TheBackdropSwallowsTouchesAndTapsEverywhereOutsideTheControls) {
    // Both listeners count and return true, so an event that got through the backdrop would be
    // counted and consumed here.
    int touches = 0, taps = 0;
    auto beneath = engine::RectShape::create(W() / 2, H() / 2, W(), H());
    beneath->setTouchListener([&](const engine::TouchEvent&) { return ++touches, true; });
    beneath->setTapListener([&](const engine::TapEvent&) { return ++taps, true; });
    runtime->stage().scenes()->insert(beneath);
    // For each kind the taps land near two opposite corners and 100 units above the centre, all
    // clear of the controls. The popup must stay open as well as shield the screen.
    for (int kind : {1, 3, 6, 7, 8}) {
        pm.create(kind, {}, optionsFor(kind));
        for (auto [x, y] : {std::pair{4.0, 4.0}, {W() / 2, H() / 2 - 100}, {W() - 4, H() - 4}}) tapAt(x, y);
        EXPECT_EQ(open(), 1u) << "kind " << kind;
        pm.clearAll();
    }
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(taps, 0);
    tapAt(4, 4);  // with nothing open the screen gets it
    EXPECT_EQ(taps, 1);
}

// Each kind is shown with a short and then a long text, and the same layout rules are checked for
// both. Only the height may differ.
TEST_F(PopupTest, ALongTextGrowsTheBoxAndTheButtonsStay8AboveItsFoot) {
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "The machine is busy, please try another one. ";
    for (int kind : {5, 6, 8, 10}) {
        double heights[2] = {0, 0};
        int i = 0;
        for (const auto& content : {std::string("Short."), longText}) {
            auto o = optionsFor(kind);
            o.content = content;
            pm.create(kind, {}, o);
            auto text =
                findOf<engine::Text>(top(), [&](const engine::Text& t) { return t.text() == content; });
            ASSERT_TRUE(text);
            // The box is 0.85 of the screen's width and the text leaves 32 of that free. At a
            // width of 320 this is 272 - 32 = 240, with half a unit allowed for rounding.
            EXPECT_LE(text->width(), 0.85 * W() - 32 + 0.5);
            auto b = box()->contentBounds();
            // The height follows the text: 120 above it and 8 below, plus the measured height of
            // the wrapped text.
            EXPECT_NEAR(b.height, 120 + text->height() + 8, 1e-6);
            EXPECT_NEAR(b.y + b.height / 2, H() / 2, 1e-6);  // grows up and down alike
            EXPECT_GT(text->contentBounds().y, b.y);
            for (const auto& label : o.btn) {
                // The third choice of kind 8 is a text link 20 units below the box, not a button
                // inside it, so the button checks do not apply.
                if (kind == 8 && label == "Later") {
                    auto link = findOf<engine::Text>(
                        top(), [](const engine::Text& t) { return t.text() == "Later"; });
                    EXPECT_NEAR(link->y(), b.y + b.height + 20, 1e-6);
                    continue;
                }
                // at(0) throws when no button has this name, which fails the test instead of
                // reading past the end.
                auto button = allNamed(top(), label).at(0)->contentBounds();
                EXPECT_NEAR(button.y + button.height, b.y + b.height - 8, 1e-6) << label;
                EXPECT_NEAR(button.height, 40, 1e-9);
            }
            // Index 0 holds the height with the short text and index 1 the height with the long
            // one.
            heights[i++] = b.height;
            pm.clearAll();
        }
        EXPECT_GT(heights[1], heights[0] + 100) << "kind " << kind;
    }
}

TEST_F(PopupTest, TwoChoiceBoxesPutThePrimaryLeftAndTheSingleButtonInTheMiddle) {
    pm.create(5, {}, kTwo);
    // On a screen 320 wide the box is 272, so the two buttons are centred at 160 - 68 = 92 and 160
    // + 68 = 228, each 136 - 24 = 112 wide.
    const double boxW = 0.85 * W();
    auto yes = allNamed(top(), "Yes").at(0), no = allNamed(top(), "No").at(0);
    EXPECT_NEAR(yes->x(), W() / 2 - boxW / 4, 1e-9);
    EXPECT_NEAR(no->x(), W() / 2 + boxW / 4, 1e-9);
    EXPECT_NEAR(yes->width(), boxW / 2 - 24, 1e-9);
    // The first popup is still open here. top() now returns the new one, because it was added to
    // the overlay last.
    pm.create(6, {}, kOne);
    auto ok = allNamed(top(), "OK").at(0);
    EXPECT_NEAR(ok->x(), W() / 2, 1e-9);
    EXPECT_NEAR(ok->width(), boxW / 2 - 16, 1e-9);
}

TEST_F(PopupTest, KindSixActsOnlyWhenTheFingerIsLiftedOverItsButton) {
    int calls = 0;
    pm.create(
        6, [&](std::optional<int>) { ++calls; }, kOne);
    auto ok = allNamed(top(), "OK").at(0)->contentBounds();
    // The finger goes down inside the button, slides to the screen's corner and lifts there. The
    // clock advances after each step so that the phases are handled one after another.
    runtime->queueTouch(engine::TouchPhase::Began, {ok.x + 5, ok.y + 5});
    runtime->advance(50);
    runtime->queueTouch(engine::TouchPhase::Moved, {4, 4});
    runtime->advance(17);
    runtime->queueTouch(engine::TouchPhase::Ended, {4, 4});
    runtime->advance(17);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(open(), 1u);
}

struct RefundCase {
    const char* lang;
    const char* page;
};
// The quotes keep the case with an empty language visible in the output.
void PrintTo(const RefundCase& c, std::ostream* os) { *os << "lang \"" << c.lang << "\""; }

class RefundPage : public PopupTest, public ::testing::WithParamInterface<RefundCase> {};

TEST_P(RefundPage, ShowsThePageOfTheLanguageAndStoresPolicyBeforeTheCallback) {
    // Sets the address that the refund page's path is appended to, so it has to come before the
    // popup is created.
    loadPopupManager("https://pro.example/apis/");
    myapp.lang = GetParam().lang;
    // Filled inside the callback, because reading the database after the tap could not show
    // whether "policy" was stored before or after the callback ran.
    std::optional<std::string> storedAtCallback;
    pm.create(7, [&](std::optional<int> choice) {
        EXPECT_EQ(choice, 1);
        storedAtCallback = db().GET_DATA("policy");
    });
    auto pages = engine::webViewsIn(*runtime->stage().root());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->requestedUrl(),
              std::string("https://pro.example/apis/media/prd/banner/") + GetParam().page);
    // A page that fails to load leaves confirm working.
    EXPECT_EQ(drive({{"cmd", "webLoad"}, {"ok", false}, {"error", "offline"}})["ok"], true);
    EXPECT_FALSE(db().GET_DATA("policy"));
    ASSERT_TRUE(tap(dict("confirm")));
    EXPECT_EQ(storedAtCallback, "accept");
    // Closing the popup must also take its web view off the stage.
    EXPECT_TRUE(engine::webViewsIn(*runtime->stage().root()).empty());
    // The address outlasts this test, so it is emptied again for those that follow.
    loadPopupManager("");
}

// Only the exact text "en" selects the English page. "EN" and an empty language both fall back to
// Thai.
INSTANTIATE_TEST_SUITE_P(Languages, RefundPage,
                         ::testing::Values(RefundCase{"en", "refund_en.html"},
                                           RefundCase{"th", "refund_th.html"},
                                           RefundCase{"EN", "refund_th.html"},
                                           RefundCase{"", "refund_th.html"}));

TEST_F(PopupTest, PictureWarningsFollowTheLanguage) {
    struct Case {
        int kind;
        const char* lang;
        const char* file;
    };
    // The unsupported language "jp" is given the Thai picture, just as any other value than "en"
    // is for the refund page cases.
    for (auto c :
         {Case{1, "en", "assets/bg-warn-wash-en.png"}, Case{1, "th", "assets/bg-warn-wash-th.png"},
          Case{2, "en", "assets/bg-warn-dry-en.png"}, Case{2, "jp", "assets/bg-warn-dry-th.png"},
          Case{9, "en", "assets/bg-warn-qwash-en.png"}, Case{9, "th", "assets/bg-warn-qwash-th.png"}}) {
        myapp.lang = c.lang;
        pm.create(c.kind);
        // Searches by part of the file name, so another image in the popup would not be taken for
        // the warning.
        auto picture = findOf<engine::Image>(
            top(), [](const engine::Image& i) { return i.file().find("bg-warn") != std::string::npos; });
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->file(), c.file);
        EXPECT_TRUE(picture->loaded()) << c.file;
        // The picture fills the screen's width and keeps its proportions: 320 * 1.4583333 is about
        // 466.67.
        EXPECT_NEAR(picture->height(), W() * 1.4583333, 1e-6);
        pm.clearAll();
    }
}

TEST_F(PopupTest, TheScrollingAreaEndsByTheScreenClass) {
    // 320 x 570: the picture is 466.67 high with its top at 51.67; without the allowance the area
    // would be 306.67 high.
    struct Case {
        int reso;
        double height;
    };
    // The allowance can shorten or lengthen the area: class 1 takes about 70.33 off the 306.67,
    // while class 5 adds 32.
    for (auto c : {Case{1, 236.333}, Case{2, 275.333}, Case{3, 283.333}, Case{4, 283.333}, Case{5, 338.667},
                   Case{6, 295.0}, Case{7, 295.0}}) {
        myapp.reso = c.reso;
        // Odd classes use kind 3 and even ones kind 4, so both scrolling kinds are covered in one
        // pass. The expected heading below switches in the same way.
        pm.create(c.reso % 2 ? 3 : 4);
        auto area = findOf<engine::ScrollView>(top(), [](const engine::ScrollView&) { return true; });
        ASSERT_TRUE(area);
        EXPECT_NEAR(area->height(), c.height, 1e-3) << "reso " << c.reso;
        // The top is the picture's top plus a fifth of its height plus 15: 51.667 + 93.333 + 15 =
        // 160. It is the same for every class, so only the lower end moves.
        EXPECT_NEAR(area->contentBounds().y, 51.667 + 93.333 + 15, 1e-3);
        EXPECT_NEAR(area->width(), 0.9 * W() - 16, 1e-9);
        const char* heading = c.reso % 2 ? "quickwashwarnh" : "quickdrywarnh";
        EXPECT_TRUE(
            findOf<engine::Text>(top(), [&](const engine::Text& t) { return t.text() == dict(heading); }));
        pm.clearAll();
    }
}

TEST_F(PopupTest, ClearAllEmptiesTheSlotsAndClearsPopupShow) {
    myapp.popupShow = true;
    // With nothing open the call must still clear the flag.
    pm.clearAll();
    EXPECT_FALSE(myapp.popupShow);
    EXPECT_EQ(open(), 0u);

    // Each kind has its own slot, so ten different kinds can be open together and none pushes
    // another out.
    for (int kind = 1; kind <= 10; ++kind) pm.create(kind, {}, optionsFor(kind));
    EXPECT_EQ(open(), 10u);
    myapp.popupShow = true;
    PopupMod{}.clearAll();  // every handle shares the slots
    EXPECT_EQ(open(), 0u);
    EXPECT_FALSE(myapp.popupShow);
}

TEST_F(PopupTest, ASecondPopupOfAKindTakesTheSlotAndTheFirstStaysUntilAnswered) {
    int first = 0;
    pm.create(6, [&](std::optional<int>) { ++first; }, {.title = "First", .btn = {"Close first"}});
    pm.create(6, {}, kOne);
    // The slot of kind 6 now refers to the second popup only, so clearAll removes that one. The
    // first is no longer tracked but still works: its button calls back and closes it.
    pm.clearAll();
    ASSERT_EQ(open(), 1u);
    ASSERT_TRUE(tap("Close first"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(open(), 0u);
}

TEST_F(PopupTest, KindsOutsideOneToTenShowNothingAndMissingLabelsAreBlank) {
    // Empties the console so that the lines counted below come only from the three refused kinds.
    consoleLines();
    for (int kind : {0, 11, -1}) pm.create(kind, {}, kTwo);
    EXPECT_EQ(open(), 0u);
    auto lines = consoleLines();
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("kind 0"), std::string::npos);

    std::optional<int> chosen;
    // Kind 8 gets one label out of three. It still opens, writes a notice about the missing ones,
    // and its first button works as usual.
    pm.create(8, [&](std::optional<int> c) { chosen = c; }, {.title = "T", .btn = {"Only"}});
    EXPECT_EQ(open(), 1u);
    EXPECT_NE(consoleLines().at(0).find("needs 3 labels"), std::string::npos);
    ASSERT_TRUE(tap("Only"));
    EXPECT_EQ(chosen, 1);
}

// A scene without content, for tests where only the scene's name and the change between scenes
// matter.
class BlankScene : public engine::Scene {};

TEST_F(PopupTest, APopupStaysOnTopThroughASceneChange) {
    runtime->scenes().registerScene("first", [] { return std::make_shared<BlankScene>(); });
    runtime->scenes().registerScene("second", [] { return std::make_shared<BlankScene>(); });
    runtime->scenes().gotoScene("first");
    runtime->advance(500);
    std::optional<int> chosen;
    pm.create(
        6, [&](std::optional<int> c) { chosen = c; }, kOne);
    runtime->scenes().gotoScene("second", {.effect = engine::SceneEffect::SlideLeft, .time = 400});
    // Longer than the 400 ms slide, so the change has finished when the popup is checked.
    runtime->advance(500);
    ASSERT_EQ(runtime->scenes().currentName(), "second");
    EXPECT_EQ(open(), 1u);
    EXPECT_TRUE(top()->effectivelyVisible());
    ASSERT_TRUE(tap("OK"));
    EXPECT_EQ(chosen, 1);
}

// Start-up makes `pm` the app's manager: resuming on the home screen closes every popup, and the
// refund page comes from the production back-end even in the development build.
class PopupStartUpTest : public ::testing::Test, protected StandInServices {
protected:
    void SetUp() override {
        dir = uniqueTestDir("popup-startup");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "documents");
        engine::RuntimeOptions o;
        o.folders.documents = (dir / "documents").string();
        runtime = std::make_unique<engine::Runtime>(o);
        runtime->console().setEcho(false);
        makeStandIns(*runtime, "device");
        Settings settings;
        settings.buildMode = "dev";
        // The two back-ends have different hosts, so the address of the refund page shows which
        // one was used.
        settings.backendUrlPro = "https://pro.example/apis/";
        settings.backendUrlDev = "https://dev.example/apis/";
        startUp(*runtime, settings, standIns());
    }
    // The runtime goes before its folder is deleted, and the refund address that start-up had set
    // is emptied for later tests.
    void TearDown() override {
        releaseStandIns();
        runtime.reset();
        loadPopupManager("");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(PopupStartUpTest, ResumingOnTheHomeScreenClosesEveryPopup) {
    runtime->advance(1100);  // past the splash
    // A blank scene takes the name "homepage", so the resume finds the home screen current without
    // any of its content being built.
    runtime->scenes().registerScene("homepage", [] { return std::make_shared<BlankScene>(); });
    runtime->scenes().gotoScene("homepage");
    runtime->advance(500);
    pm.create(6, {}, kOne);
    pm.create(7);
    // The build mode is "dev", yet the host must be the production one. The test sets no language
    // and gets the Thai page.
    EXPECT_EQ(engine::webViewsIn(*runtime->stage().root()).at(0)->requestedUrl(),
              "https://pro.example/apis/media/prd/banner/refund_th.html");
    myapp.popupShow = true;
    ASSERT_EQ(runtime->stage().overlay()->numChildren(), 2u);
    // The popups are gone as soon as the event has been dispatched, with no further step of the
    // clock.
    runtime->system().dispatchSystemEvent({"applicationResume"});
    EXPECT_EQ(runtime->stage().overlay()->numChildren(), 0u);
    EXPECT_FALSE(myapp.popupShow);
}

}  // namespace
}  // namespace app
