// The login screen, built anew on every showing and removed when it hides.
#include "view/login.h"

#include <functional>
#include <string>

#include "class/db.h"
#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "touch_end.h"
#include "view/login_box.h"
#include "view/login_flows.h"

namespace app {

namespace {
// Lays out a sign-in panel from shares of the stage size and connects its controls to signIn() and
// forgotPassword(). Each showing gets its own LoginEntries from build(), and the controls hold it
// weakly, so once hide() drops the screen's reference a late touch finds nothing to act on. The
// rows form a chain downwards, each placed from the one above it, beginning at the logo; the foot
// links are measured from the panel's bottom edge instead.
constexpr double kPanelWidthShare = 0.78, kPanelHeightShare = 0.625;
constexpr double kBoxShare = 0.85;  // of the panel width: entry boxes and the button
constexpr double kRowGap = 45;      // between the rows below the username box
// Counted from the start of the touch, not from its release.
constexpr int64_t kPressMs = 150;

// A link at the panel's foot: its text and a somewhat larger invisible area that takes the touch.
void addFootLink(engine::Group& view, const std::string& label, double x, double y, double anchorX,
                 std::function<void()> action) {
    auto text = newText(label, myapp.mainFont, 16, {0, 0, 0, 0.4f});
    text->setAnchor(anchorX, 0.5);
    text->setPosition(x, y);
    view.insert(text);
    // The bounds are read after anchor and position are set, because a link with anchorX 1 extends
    // to the left of x. Text from 200 to 250 gives an area centred at 225 and 70 wide, so 10 more
    // on each side.
    auto b = text->contentBounds();
    auto area = engine::RectShape::create(b.x + b.width / 2, y, b.width + 20, b.height + 10);
    area->setVisible(false);
    // Needed because the area is invisible and would otherwise be passed over by touches.
    area->setHitTestable(true);
    view.insert(area);
    onTouchEnded(area, std::move(action));
}

// The sign-in button: dims while pressed for a moment, signs in when a touch ends on it.
void addSignInButton(engine::Group& view, double x, double y, double width,
                     const std::shared_ptr<LoginEntries>& entries) {
    // Face and label share one group, so one listener and one alpha value serve both.
    auto button = engine::Group::create();
    auto face = engine::RoundedRect::create(x, y, width, 37, 5);
    face->setFillColor(myapp.dark4);
    button->insert(face);
    auto label = newText(dict("signin"), myapp.newFontBold, 16, {1, 1, 1, 1});
    label->setPosition(x, y);
    button->insert(label);
    button->setTestName("signin");
    view.insert(button);
    // The button stores its own listener, so a strong reference inside it would be a cycle that
    // keeps the button from being freed.
    std::weak_ptr<engine::Group> weakButton = button;
    std::weak_ptr<LoginEntries> weakEntries = entries;
    button->setTouchListener([weakButton, weakEntries](const engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Began) {
            if (auto b = weakButton.lock()) b->setAlpha(0.8);
            // The view may be emptied before the timer fires, so the button is looked up again
            // then. A long press brightens after 150 ms even with the finger still down.
            rt().timers().performWithDelay(kPressMs, [weakButton](const engine::TimerEvent&) {
                if (auto b = weakButton.lock()) b->setAlpha(1);
            });
        } else if (e.phase == engine::TouchPhase::Ended) {
            if (auto entries = weakEntries.lock()) signIn(entries);
        }
        // Marks the touch as handled, so it does not go on to the wallpaper's own touch action.
        return true;
    });
}
}  // namespace

void Login::show(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    rt().scenes().removeHidden();
    build();
}

void Login::hide(const engine::SceneEvent& event) {
    // Acts at Will, before the screen moves out: native entries float above everything drawn and
    // could otherwise hang over the incoming screen.
    if (event.phase != engine::ScenePhase::Will) return;
    view()->removeAll();
    m_entries.reset();
    rt().natives().setKeyboardFocus(nullptr);
}

void Login::build() {
    auto& runtime = rt();
    auto& assets = runtime.assets();
    const double W = runtime.stage().contentWidth(), H = runtime.stage().contentHeight();
    auto& v = *view();

    auto wallpaper =
        engine::Image::create(assets, "assets/wallpaper-login.png", engine::Folder::Resource, W, H);
    wallpaper->setPosition(W / 2, H / 2);
    // A touch beside the controls puts the keyboard away and takes down the activity indicator,
    // which requestReset() puts up.
    onTouchEnded(wallpaper, [] {
        rt().natives().setKeyboardFocus(nullptr);
        rt().natives().setActivityIndicator(false);
    });
    wallpaper->setReachableDuringActivity(true);  // the way out of a slow request
    v.insert(wallpaper);

    // On a 320 by 480 stage the panel is 249.6 by 300, from 35.2 to 284.8 across and from 90 to
    // 390 down.
    const double panelW = W * kPanelWidthShare, panelH = H * kPanelHeightShare;
    const double panelTop = (H - panelH) / 2, panelBottom = panelTop + panelH;
    const double panelLeft = (W - panelW) / 2, panelRight = panelLeft + panelW;
    auto panel = engine::RoundedRect::create(W / 2, H / 2, panelW, panelH, 12);
    panel->setFillColor({1, 1, 1, 1});
    v.insert(panel);

    auto logo = engine::Image::create(assets, "assets/logo-zel.png", engine::Folder::Resource);
    logo->setScale(0.1, 0.1);
    logo->setPosition(W / 2, panelTop - 10);
    v.insert(logo);
    // Read after scaling and positioning, so the title goes 6 below the logo as it is drawn. Half
    // the title's height is added because a text is placed by its centre.
    const auto logoBounds = logo->contentBounds();
    auto title = newText("SIGN IN", myapp.newFontBold, 16, myapp.dark4);
    const double titleY = logoBounds.y + logoBounds.height + 6 + title->height() / 2;
    title->setPosition(W / 2, titleY);
    v.insert(title);

    const double boxW = panelW * kBoxShare;
    // With titleY at 140 the rows fall at 190 for the username, 235 for the password, 280 for the
    // forgot link and 325 for the button.
    const double usernameY = titleY + 50, passwordY = usernameY + kRowGap;
    // A new set for each showing, so signingIn starts false and earlier requests are not tied to
    // it.
    m_entries = std::make_shared<LoginEntries>();
    // Starts with the kept username, so a member whose automatic sign-in lacked a password has
    // just that left to type.
    m_entries->username = addLoginBox(v, W / 2, usernameY, boxW,
                                      {"assets/user.png", dict("username"), false, engine::InputType::Email,
                                       "login-username", db().GET_DATA("member_username").value_or("")});
    m_entries->password = addLoginBox(
        v, W / 2, passwordY, boxW,
        {"assets/padlock.png", dict("password"), true, engine::InputType::Default, "login-password"});

    const double forgotY = passwordY + kRowGap;
    auto forgot = newText(dict("fgpassword") + " ?", myapp.mainFontBold2, 16, myapp.dark2);
    forgot->setAlpha(0.7);
    forgot->setPosition(W / 2, forgotY);
    forgot->setTapListener([weak = std::weak_ptr(m_entries)](const engine::TapEvent& e) {
        // The second tap of a double tap is refused, so the reset box is not opened twice.
        if (e.numTaps != 1) return false;
        if (auto entries = weak.lock()) forgotPassword(entries);
        return true;
    });
    v.insert(forgot);

    addSignInButton(v, W / 2, forgotY + kRowGap, boxW, m_entries);

    // The inset lines the links up with the edges of the entry boxes: a panel 249.6 wide has boxes
    // of 212.16 and an inset of 18.72.
    const double footY = panelBottom - 15, footInset = (panelW - boxW) / 2;
    addFootLink(v, dict("back"), panelLeft + footInset, footY, 0, [] {
        rt().scenes().gotoScene("landing", {.effect = engine::SceneEffect::SlideRight, .time = 400});
    });
    // Anchor 1 makes this link end at the box edge, however long its translation is.
    addFootLink(v, dict("signup"), panelRight - footInset, footY, 1, [] {
        rt().scenes().gotoScene("register", {.effect = engine::SceneEffect::SlideLeft, .time = 400});
    });
}

}  // namespace app
