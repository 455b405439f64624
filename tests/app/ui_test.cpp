// The UI kits `ui` and `aui`: bar heights and title place, the title setter and the "Home" logo,
// bar buttons, stock buttons, backgrounds and the page spinner.
#include <gtest/gtest.h>

#include "class/aui.h"
#include "class/ui.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "engine/widgets/spinner.h"
#include "ui_fixture.h"

namespace app {

namespace {

// Checks what the two kits, `ui` and `aui`, build and how those objects behave on the fixture's
// headless phone. A test has a kit make an object, then searches its tree by type, picture file or
// test name and compares places, sizes, colours and visibility with numbers worked out from the
// screen. Taps go through the driver, so an object must be on the stage before it can be tapped.
// The fixture builds a fresh runtime for each test but does not reset the kits, so tests of the
// title setter make their own bars first.
class UiKitTest : public UiFixture {
protected:
    // The kit comes by reference because it remembers its latest bar, and a later setTitle on the
    // same object must reach the group made here.
    std::shared_ptr<engine::Group> bar(UiKit& kit, NavigationBarOptions o) {
        auto group = kit.newNavigationBar(o);
        runtime->stage().scenes()->insert(group);
        return group;
    }
    // Takes the first text met going down the tree, so it finds the title only while the title
    // stands before button labels. Callers use the result without a null check.
    static std::shared_ptr<engine::Text> titleOf(const std::shared_ptr<engine::Group>& bar) {
        return findOf<engine::Text>(bar, [](const engine::Text&) { return true; });
    }
    // Recognises the logo by its picture file and returns null for a bar without one, which the
    // "Home" test uses to tell the kits apart.
    static std::shared_ptr<engine::Image> logoOf(const std::shared_ptr<engine::Group>& bar) {
        return findOf<engine::Image>(
            bar, [](const engine::Image& i) { return i.file() == "assets/navitab3.png"; });
    }
    double statusBar() const { return runtime->system().info().statusBarHeight; }
};

// One row of the geometry test. The kit is held by name and resolved in the test body, and the
// title offset is half the height: 24 of 48, 22 of 44.
struct BarCase {
    const char* kit;
    bool statusBar;
    double height, titleBelowTop;  // without the status bar
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BarCase;
// failures then name the kit and status bar.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.kit << (c.statusBar ? " with" : " without") << " status bar";
}

class BarGeometry : public UiKitTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarGeometry, HeightIsTheBarPlusTheStatusBarAndTheTitleSitsInTheBarsMiddle) {
    const auto& c = GetParam();
    // Comparing through std::string matters, since two `const char*` would compare addresses. A
    // name other than "ui" selects `aui`.
    UiKit& kit = std::string(c.kit) == "ui" ? ui : aui;
    auto group = bar(kit, {.title = "Wallet", .includeStatusBar = c.statusBar});
    const double S = c.statusBar ? statusBar() : 0;
    // The top stays at 0 with a status bar too: the group grows by S to cover that strip, and only
    // the title moves down.
    EXPECT_DOUBLE_EQ(group->contentBounds().y, 0);
    EXPECT_NEAR(group->height(), c.height + S, 1e-9);
    auto title = titleOf(group);
    EXPECT_EQ(title->text(), "Wallet");
    EXPECT_NEAR(title->y(), S + c.titleBelowTop, 1e-9);
    EXPECT_NEAR(title->x(), W() / 2, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Kits, BarGeometry,
                         ::testing::Values(BarCase{"ui", false, 48, 24}, BarCase{"ui", true, 48, 24},
                                           BarCase{"aui", false, 44, 22}, BarCase{"aui", true, 44, 22}));

TEST_F(UiKitTest, LeftAndTopPlaceTheBarByItsEdges) {
    auto group = bar(ui, {.title = "T", .width = 200, .left = 10, .top = 30, .includeStatusBar = false});
    auto b = group->contentBounds();
    EXPECT_NEAR(b.x, 10, 1e-9);
    EXPECT_NEAR(b.y, 30, 1e-9);
    EXPECT_NEAR(b.width, 200, 1e-9);
    // The title is centred in the bar, not on the screen: 10 + 200 / 2 = 110 across and 30 + 48 /
    // 2 = 54 down.
    EXPECT_NEAR(titleOf(group)->x(), 110, 1e-9);
    EXPECT_NEAR(titleOf(group)->y(), 54, 1e-9);
}

TEST_F(UiKitTest, SetTitleChangesOnlyTheLatestBarOfItsOwnKit) {
    auto first = bar(ui, {.title = "First"});
    auto second = bar(ui, {.title = "Second"});
    auto home = bar(aui, {.title = "Other kit"});
    // The `aui` bar is the newest of all three, yet `ui` still changes its own second bar, so each
    // kit must track its latest bar separately.
    ui.setTitle("Changed");
    EXPECT_EQ(titleOf(first)->text(), "First");
    EXPECT_EQ(titleOf(second)->text(), "Changed");
    EXPECT_EQ(titleOf(home)->text(), "Other kit");
}

TEST_F(UiKitTest, OnlyTheExactWordHomeShowsTheLogoInPlaceOfTheTitle) {
    auto group = bar(aui, {.title = "Start"});
    // Title and logo are fetched once and kept, so the checks below show that the setter switches
    // these same objects and does not build new ones.
    auto title = titleOf(group);
    auto logo = logoOf(group);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->alpha(), 0);

    aui.setTitle("Home");
    EXPECT_FALSE(title->isVisible());
    EXPECT_EQ(logo->alpha(), 1);
    EXPECT_NEAR(logo->contentBounds().height, aui.barHeight(), 1e-6);

    for (const char* text : {"Profile", "home", "Home ", "HOME"}) {
        // Going back to "Home" first makes each word start from the logo state, so every round
        // tests the switch from logo to text. The match is exact in case and trailing space.
        aui.setTitle("Home");
        aui.setTitle(text);
        EXPECT_TRUE(title->isVisible()) << text;
        EXPECT_EQ(title->text(), text);
        EXPECT_EQ(logo->alpha(), 0) << text;
    }
    // The standard kit has no logo: "Home" is a title there.
    auto plain = bar(ui, {.title = "x"});
    ui.setTitle("Home");
    EXPECT_EQ(titleOf(plain)->text(), "Home");
    EXPECT_FALSE(logoOf(plain));
}

TEST_F(UiKitTest, BarButtonsStand15FromTheEdgesAndReportEveryPhase) {
    std::vector<engine::TouchPhase> phases;
    auto group = bar(
        ui, {.title = "T",
             .leftButton = BarButton{.id = "back", .defaultFile = "assets/arrow-back.png"},
             .rightButton = BarButton{
                 .id = "more", .onEvent = [&](const engine::ButtonEvent& e) { phases.push_back(e.phase); }}});
    auto left = allNamed(group, "back").at(0);
    auto right = allNamed(group, "more").at(0);
    // A button given neither picture nor label shows the text "Default", which is also what the
    // tap below looks for.
    EXPECT_TRUE(findOf<engine::Text>(right, [](const engine::Text& t) { return t.text() == "Default"; }));
    EXPECT_NEAR(left->width(), 30, 1e-9);
    EXPECT_NEAR(left->height(), 30, 1e-9);
    // Positions are button centres: the 15 margin plus half of the 30 width gives 30. The right
    // button mirrors this with its own half width.
    EXPECT_NEAR(left->x(), 15 + 15, 1e-9);
    EXPECT_NEAR(right->x(), W() - 15 - right->width() / 2, 1e-9);
    EXPECT_NEAR(left->y(), titleOf(group)->y(), 1e-9);
    EXPECT_NEAR(right->y(), titleOf(group)->y(), 1e-9);

    ASSERT_TRUE(tap("Default"));
    // One tap must give exactly a press and a release. The size is asserted first because the next
    // lines index the vector.
    ASSERT_EQ(phases.size(), 2u);
    EXPECT_EQ(phases[0], engine::TouchPhase::Began);
    EXPECT_EQ(phases[1], engine::TouchPhase::Ended);
}

TEST_F(UiKitTest, ImageButtonsKeepTheCallersSizeExceptTheStandardLeftOne) {
    BarButton sized{.id = "b", .defaultFile = "assets/arrow-back.png", .width = 33, .height = 33};
    auto group = bar(ui, {.leftButton = sized});
    // The explicit 33 wins over the 30 by 30 that this kit gave the same picture in the previous
    // test, where no size was set.
    EXPECT_NEAR(allNamed(group, "b").at(0)->width(), 33, 1e-9);
    BarButton unsized{.id = "c", .defaultFile = "assets/header-bg4.png"};
    auto home = bar(aui, {.leftButton = unsized});
    // aui leaves the picture at its own size (the bar background picture is 320 wide).
    EXPECT_NEAR(allNamed(home, "c").at(0)->width(), 320, 1e-9);
}

TEST_F(UiKitTest, StockButtonsTakeTheirSizesAndPlaces) {
    auto light = ui.newButton({.label = "Go"});
    EXPECT_NEAR(light->width(), 90, 1e-9);
    EXPECT_NEAR(light->height(), 25, 1e-9);
    auto placed = ui.newButton({.label = "Go", .x = 40, .y = 50});
    EXPECT_EQ(placed->x(), 40);
    EXPECT_EQ(placed->y(), 50);

    // Empty options bring out the stock defaults: the label and size come from the kit.
    auto del = ui.newButtonDelete({});
    EXPECT_EQ(del->label(), "DELETE");
    EXPECT_NEAR(del->contentBounds().x, 0, 1e-9);  // its top-left corner at the origin
    EXPECT_NEAR(del->contentBounds().y, 0, 1e-9);
    EXPECT_NEAR(del->width(), 110, 1e-9);
    EXPECT_EQ(ui.newButtonOpen({})->label(), "OPEN");
    auto play = ui.newButtonVideoPlay({});
    EXPECT_NEAR(play->width(), 64, 1e-9);  // the picture's own size
}

TEST_F(UiKitTest, OnlyTheStandardKitTakesTheCallersButtonColours) {
    const engine::ButtonColors green{{0, 1, 0, 1}, {0, 0.5f, 0, 1}};
    auto fillOf = [](const std::shared_ptr<engine::Button>& b) {
        // Takes the first shape in the button as its face and reads it unchecked, so it suits only
        // buttons drawn with a shape, not picture buttons.
        return findOf<engine::Shape>(b, [](const engine::Shape&) { return true; })->fillColor();
    };
    EXPECT_EQ(fillOf(ui.newButton({.fillColor = green})), green.normal);
    EXPECT_NE(fillOf(aui.newButton({.fillColor = green})), green.normal);
    EXPECT_NE(fillOf(ui.newButton({})), fillOf(ui.newButton({.dark = true})));
}

TEST_F(UiKitTest, ADisabledStockButtonLetsTouchesThrough) {
    int released = 0, beneath = 0;
    auto under = engine::RectShape::create(100, 100, 200, 200);
    under->setTouchListener([&](const engine::TouchEvent& e) {
        // The comparison adds 1 only for the release, so a whole tap counts once although the
        // press arrives here as well.
        beneath += e.phase == engine::TouchPhase::Ended;
        return true;
    });
    runtime->stage().scenes()->insert(under);
    auto off = ui.newButton({.label = "Off",
                             .onRelease = [&](const engine::ButtonEvent&) { ++released; },
                             .isEnabled = false,
                             .x = 100,
                             .y = 100});
    // The button goes in after the rectangle and so lies above it; the tap at its centre would
    // stop there if a disabled button still took touches.
    runtime->stage().scenes()->insert(off);
    tapAt(100, 100);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(beneath, 1);
}

TEST_F(UiKitTest, PlainBackgroundsAreTransparentOnlyInTheHomeKit) {
    struct Case {
        UiKit* kit;
        const char* kind;
        double alpha;
    };
    for (auto c : {Case{&ui, "gray", 1}, Case{&ui, "white", 1}, Case{&aui, "gray", 0}, Case{&aui, "", 0}}) {
        auto group = engine::Group::create();
        EXPECT_TRUE(c.kit->sceneBackground(*group, c.kind));
        // Asserted, not just expected, because child(0) is read next. A transparent background is
        // still a real child that fills the screen.
        ASSERT_EQ(group->numChildren(), 1u);
        auto b = group->child(0)->contentBounds();
        EXPECT_EQ(group->child(0)->alpha(), c.alpha) << c.kind;
        EXPECT_NEAR(b.width, W(), 1e-9);
        EXPECT_NEAR(b.height, H(), 1e-9);
    }
    auto group = engine::Group::create();
    aui.sceneBackground(*group, "image");
    auto picture = std::dynamic_pointer_cast<engine::Image>(group->child(0));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->file(), "images/app-bg.png");
    EXPECT_EQ(picture->x(), W() / 2);
}

TEST_F(UiKitTest, OnePageSpinnerAtATime) {
    auto spinners = [&] {
        int n = 0;
        // The cast gives null for other overlay children, so only spinners count, and only those
        // directly in the overlay.
        for (const auto& child : runtime->stage().overlay()->children())
            n += std::dynamic_pointer_cast<engine::Spinner>(child) != nullptr;
        return n;
    };
    EXPECT_TRUE(ui.pageSpinner());
    // The repeated call also reports success but must not add a second spinner, as the count of 1
    // below shows.
    EXPECT_TRUE(ui.pageSpinner());
    runtime->advance(20);
    EXPECT_EQ(spinners(), 1);
    auto spinner = std::dynamic_pointer_cast<engine::Spinner>(runtime->stage().overlay()->children().back());
    EXPECT_TRUE(spinner->isSpinning());
    EXPECT_NEAR(spinner->x(), W() / 2, 1e-9);
    EXPECT_TRUE(ui.pageSpinnerStop());
    runtime->advance(20);
    EXPECT_EQ(spinners(), 0);
    EXPECT_TRUE(ui.pageSpinnerStop());  // nothing left to stop
}

}  // namespace
}  // namespace app
