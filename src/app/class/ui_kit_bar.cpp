// The navigation bar of the UI kit and its title setter.
#include "class/ui_kit.h"

#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/text.h"
#include "lib_runtime.h"

namespace app {

// Assembles a bar from pictures, a title and up to two buttons, with sizes and looks taken from
// the kit's variant and overridden by the caller's options. `newNavigationBar` works out one
// centre line for title, logo and buttons, and `barButton` turns each button description into an
// engine button. The kit keeps only weak pointers to the newest title and logo; through them
// `setTitle` changes that bar later without keeping it alive.
const char* const kSystemFont = "Roboto-Regular";
const char* const kSystemFontBold = "SukhumvitSet-SemiBold";

namespace {
constexpr double kButtonInset = 15;  // from the screen's edge to a bar button
constexpr double kTextButtonFontSize = 16;
constexpr double kImageLeftButtonSize = 30;
}  // namespace

// A button with a picture takes its size from the description only when both width and height are
// given; a lone width is ignored. Otherwise the size is 30 for a left button where the variant
// asks for it, and 0 in the other cases. Without a picture it is a text button, aligned towards
// its side of the screen.
std::shared_ptr<engine::Button> UiKit::barButton(const BarButton& d, bool left) const {
    engine::ButtonOptions o;
    o.id = d.id;
    o.onEvent = d.onEvent;
    o.label = d.label;
    o.labelColor = d.labelColor.value_or(m_variant.textButtonColor);
    o.font = d.font.empty() ? kSystemFont : d.font;
    o.fontSize = d.fontSize.value_or(kTextButtonFontSize);
    if (!d.defaultFile.empty()) {
        o.defaultFile = d.defaultFile;
        o.overFile = d.overFile;
        o.baseDir = d.baseDir;
        bool sized = d.width && d.height;
        double fallback = left && m_variant.imageLeftButton30 ? kImageLeftButtonSize : 0;
        o.width = sized ? *d.width : fallback;
        o.height = sized ? *d.height : fallback;
    } else {
        // A right text button always says something, so it can be found and pressed.
        if (!left && o.label.empty()) o.label = "Default";
        o.labelAlign = left ? engine::TextAlign::Left : engine::TextAlign::Right;
    }
    auto button = engine::Button::create(rt(), std::move(o));
    // Taken from `d`, since `o` has just been moved from.
    button->setTestName(d.id);
    return button;
}

std::shared_ptr<engine::Group> UiKit::newNavigationBar(const NavigationBarOptions& options) {
    auto& runtime = rt();
    const double screenW = runtime.stage().contentWidth();
    const double H = m_variant.barHeight;
    // Without the status bar this is 0, and the formulas below then give a plain bar of height
    // `H`.
    const double S = options.includeStatusBar ? runtime.system().info().statusBarHeight : 0;

    const double width = options.width.value_or(screenW);
    double x = options.x.value_or(screenW / 2);
    double y = options.y.value_or((H + S) / 2);
    // `x` and `y` are the bar's centre; `left` and `top` name its edges and win over them when
    // both are given.
    if (options.left) x = *options.left + width / 2;
    if (options.top) y = *options.top + (H + S) / 2;
    // Centres the contents in the part below the status bar. With a bar of 48 and a status bar of
    // 24, `y` is 36 and this is 48, halfway between 24 and 72.
    const double titleY = y + S / 2;

    auto bar = engine::Group::create();
    auto background = engine::Image::create(runtime.assets(), "assets/header-bg4.png",
                                            engine::Folder::Resource, width, H + S);
    background->setPosition(x, y);
    bar->insert(background);
    if (options.includeStatusBar) {
        auto strip = engine::Image::create(runtime.assets(), "assets/status-bg4.png",
                                           engine::Folder::Resource, width, S);
        strip->setPosition(x, S / 2);
        bar->insert(strip);
    }

    if (m_variant.logoForHome) {
        auto logo = engine::Image::create(runtime.assets(), "assets/navitab3.png");
        // Scales both axes alike so that the logo fills the bar's height: a picture 96 high in a
        // bar of 48 gets 0.5. The test avoids dividing by zero.
        if (logo->height() > 0) logo->setScale(H / logo->height(), H / logo->height());
        logo->setPosition(screenW / 2, titleY);
        logo->setAlpha(0);
        bar->insert(logo);
        m_logo = logo;
    }

    engine::TextStyle titleStyle;
    titleStyle.font = options.font.empty() ? kSystemFontBold : options.font;
    titleStyle.fontSize = options.fontSize.value_or(m_variant.titleFontSize);
    titleStyle.color = {1, 1, 1, 1};
    auto title = engine::Text::create(runtime.assets(), options.title, titleStyle);
    title->setPosition(x, titleY);
    bar->insert(title);
    // Building another bar points `setTitle` at the new one; titles of earlier bars can no longer
    // be changed through the kit.
    m_title = title;

    if (options.leftButton) {
        auto button = barButton(*options.leftButton, true);
        // Buttons are placed by their centre, so half the width is added to the inset: a button 30
        // wide sits at x 30, or at 330 on the right of a 360 wide screen. They follow the screen's
        // edges, not the bar's `width`.
        button->setPosition(kButtonInset + button->width() / 2, titleY);
        bar->insert(button);
    }
    if (options.rightButton) {
        auto button = barButton(*options.rightButton, false);
        button->setPosition(screenW - kButtonInset - button->width() / 2, titleY);
        bar->insert(button);
    }
    return bar;
}

// Does nothing once the bar is gone. The title and the logo exclude each other: showing one hides
// the other, and the hidden title keeps its former text until the next ordinary title replaces it.
void UiKit::setTitle(const std::string& text) {
    auto title = m_title.lock();
    if (!title) return;
    auto logo = m_logo.lock();
    // Only the exact word shows the logo: "home" is a title like any other.
    bool showLogo = m_variant.logoForHome && logo && text == "Home";
    if (showLogo) {
        title->setVisible(false);
        logo->setAlpha(1);
        return;
    }
    title->setText(text);
    title->setVisible(true);
    if (logo) logo->setAlpha(0);
}

}  // namespace app
