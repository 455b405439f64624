// The landing screen: automatic sign-in by username or Facebook, else the welcome view.
#include "view/landing.h"

#include "class/db.h"
#include "class/myapp.h"
#include "engine/console.h"
#include "engine/image.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/text.h"
#include "lib_api.h"
#include "lib_console.h"
#include "lib_facebook.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_avatar.h"
#include "touch_end.h"
#include "view/facebook_flow.h"
#include "view/landing_popups.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Decides on each showing whether the member can be signed in from stored keys, and otherwise
// draws a view with the manual ways in. show() runs autoSignIn(), which hands over to FacebookFlow
// when a facebook_id is kept, to usernameSignIn() when there is a token but no such id, and to
// showWelcome() when there is no token. The username path ends on the homepage or, after a failed
// answer, back at showWelcome(). hide() cancels the request and lets go of the flow.
engine::SceneOptions slideLeft() { return {.effect = engine::SceneEffect::SlideLeft, .time = 400}; }

// A button of the welcome view: the picture, and an icon with its label centred together on it.
struct WelcomeButton {
    std::shared_ptr<engine::Image> picture, icon;
    std::shared_ptr<engine::Text> label;
};

WelcomeButton welcomeButton(engine::Group& view, const std::string& picture, const std::string& icon,
                            const std::string& text, const engine::Color& color, double y) {
    auto& runtime = rt();
    double w = runtime.stage().contentWidth();
    WelcomeButton b;
    b.picture = engine::Image::create(runtime.assets(), picture, engine::Folder::Resource);
    double width = w * 0.8;
    // The height follows the picture's proportions: a 600 by 90 picture on a stage 320 wide
    // becomes 256 by 38.4. A picture reporting no width cannot be divided by, so it gets a height
    // of 44.
    double height = b.picture->width() > 0 ? b.picture->height() * width / b.picture->width() : 44;
    b.picture->setSize(width, height);
    b.picture->setPosition(w / 2, y);
    view.insert(b.picture);
    engine::TextStyle style{.font = myapp.newFontBold, .fontSize = 16, .color = color};
    b.label = engine::Text::create(runtime.assets(), text, style);
    b.icon = engine::Image::create(runtime.assets(), icon, engine::Folder::Resource, 20, 20);
    constexpr double kGap = 8;
    // Icon, gap and label are centred as one piece. With w = 320 and a label 122 wide, together is
    // 150 and left is 85: the icon covers 85 to 105 and the label 113 to 235, which leaves 85 free
    // on both sides.
    double together = 20 + kGap + b.label->width();
    double left = w / 2 - together / 2;
    b.icon->setPosition(left + 10, y);
    b.label->setAnchor(0, 0.5);
    b.label->setPosition(left + 20 + kGap, y);
    view.insert(b.icon);
    view.insert(b.label);
    return b;
}

}  // namespace

void Landing::show(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    // hide() empties the view but leaves this flag as it was; a stale true would make
    // showWelcome() return with nothing drawn.
    m_welcomeShown = false;
    autoSignIn();
}

void Landing::hide(const engine::SceneEvent& event) {
    // Cleanup waits for Did, so the view stays drawn while the screen is still moving out.
    if (event.phase != engine::ScenePhase::Did) return;
    m_requests.cancelAll();
    view()->removeAll();
    m_facebook.reset();
}

void Landing::autoSignIn() {
    // The token gates both automatic paths: without it, neither a kept facebook_id nor a kept
    // password is tried.
    auto token = db().GET_DATA("member_token");
    if (!token) {
        showWelcome();
        return;
    }
    myapp.session_token = *token;
    // The id is tested first, so a store that holds both it and a username goes through Facebook.
    if (db().GET_DATA("facebook_id")) {
        // The screen owns the flow and gives it a weak reference to itself, so the two do not keep
        // each other alive.
        m_facebook = std::make_shared<FacebookFlow>(engine::weakSelf(this), FacebookFlow::Mode::Automatic);
        m_facebook->start();
        return;
    }
    usernameSignIn();
}

void Landing::usernameSignIn() {
    std::string username = db().GET_DATA("member_username").value_or("");
    auto kept = db().GET_DATA("member_pass");
    if (!kept) {
        // Without the password (no secure storage reached) a sign-in could only fail and sign the
        // member out; the login screen offers the kept username instead.
        static bool told = false;
        if (!told)
            console().print(
                "Automatic sign-in is off: the password is not kept (no secure storage could be reached)");
        told = true;
        showWelcome();
        return;
    }
    std::string password = *kept;
    json params = {{"username", username},
                   {"password", password},
                   {"osmobile", api::osMobile()},
                   {"version", myapp.app_version},
                   {"source", "app"},
                   {"type", db().GET_DATA("member_type").value_or("1")}};
    if (myapp.pushID) params["pushid"] = *myapp.pushID;
    auto weak = engine::weakSelf(this);
    m_requests.add(api::memberLogin(params, [weak, username, password](const json& answer) {
        auto self = weak.lock();
        if (!self) return;  // the screen went away meanwhile
        const json* record = successRecord(answer);
        std::string newToken = record ? textOf(*record, "member_token") : "";
        if (!newToken.empty()) {
            myapp.userInfo = *record;
            myapp.session_token = newToken;
            db().SET_DATA("member_username", username);
            db().SET_DATA("member_pass", password);
            db().SET_DATA("member_token", newToken);
            followAppLanguage(*record);
            rt().scenes().gotoScene("homepage", slideLeft());
            return;
        }
        showSorryPopup(refusalOf(answer));
        db().removeSignInKeys();
        forgetAvatar();
        myapp.session_token.reset();
        self->showWelcome();
    }));
}

void Landing::showWelcome() {
    // A second call within one showing does nothing; otherwise another wallpaper and set of
    // buttons would be stacked on the first.
    if (m_welcomeShown) return;
    m_welcomeShown = true;
    rt().scenes().removeHidden();
    myapp.slider.reset();
    buildWelcome();
}

void Landing::rebuild() {
    view()->removeAll();
    // The flag must fall before the call below, which would otherwise return at once and leave the
    // emptied view blank.
    m_welcomeShown = false;
    showWelcome();
}

void Landing::buildWelcome() {
    auto& runtime = rt();
    auto& assets = runtime.assets();
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    auto& v = *view();

    auto wallpaper =
        engine::Image::create(assets, "assets/wallpaper-main.png", engine::Folder::Resource, w, h);
    wallpaper->setPosition(w / 2, h / 2);
    v.insert(wallpaper);

    auto logo = engine::Image::create(assets, "assets/logo-main.png", engine::Folder::Resource);
    // A picture that reports no width keeps its own size, which avoids a division by zero.
    if (logo->width() > 0) logo->setSize(w * 0.75, logo->height() * w * 0.75 / logo->width());
    double logoY = h / 4 + 90;
    logo->setPosition(w / 2, logoY);
    logo->setAlpha(0);
    v.insert(logo);
    // The logo starts transparent and 20 below its resting place, then rises and fades in over a
    // second. On a stage 480 high it moves from 210 to 190.
    runtime.transitions().to(logo, {.y = logoY - 20, .alpha = 1.0, .time = 1000});

    // Both rows follow the stage height: at h = 480 the e-mail button is centred at 347 and the
    // Facebook button 48 lower, at 395.
    double emailY = h / 2 + h * 0.15 + 35;
    auto email = welcomeButton(v, "assets/btn-bg1.png", "assets/mailIcon.png", "Login with Email",
                               {1, 1, 1, 1}, emailY);
    auto toLogin = [] { rt().scenes().gotoScene("login", slideLeft()); };
    onTouchEnded(email.picture, toLogin);
    onTouchEnded(email.label, toLogin);

    auto facebookButton = welcomeButton(v, "assets/btn-bg2.png", "assets/fbIcon.png", "Login with Facebook",
                                        {0, 0, 0, 1}, emailY + h * 0.1);
    auto weak = engine::weakSelf(this);
    auto facebookFlow = [weak] {
        auto self = weak.lock();
        // Checked at the moment of the touch, so nothing starts while Facebook is not active or
        // once the screen is gone.
        if (!self || !facebook().isActive()) return;
        // The assignment lets go of the flow from an earlier touch before the new one starts.
        self->m_facebook = std::make_shared<FacebookFlow>(weak, FacebookFlow::Mode::Button);
        self->m_facebook->start();
    };
    onTouchEnded(facebookButton.icon, facebookFlow);
    onTouchEnded(facebookButton.label, facebookFlow);

    auto language = engine::Image::create(assets, "assets/lang-button.png", engine::Folder::Resource);
    if (language->width() > 0) language->setSize(w * 0.3, language->height() * w * 0.3 / language->width());
    language->setPosition(w / 2, h - 40);
    v.insert(language);
    onTouchEnded(language, [] { showLanguagePopup(); });
}

}  // namespace app
