// The shared frame of the popups.
#include "class/popup_mod_frame.h"

#include "class/myapp.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/button.h"
#include "lib_runtime.h"

namespace app::popup {

namespace {
// Height over width: 35 / 24 = 1.4583333.
constexpr double kPictureRatio = 1.4583333;  // 35 to 24
constexpr double kButtonRadius = 20;
constexpr double kButtonFontSize = 16;

// Returning true marks each touch and tap as handled, so it goes no further than this object.
void swallowEverything(engine::DisplayObject& object) {
    object.setTouchListener([](const engine::TouchEvent&) { return true; });
    object.setTapListener([](const engine::TapEvent&) { return true; });
}
}  // namespace

// Callers add their own controls to the returned group afterwards, which places them above both
// backdrop layers and so within reach of touches.
std::shared_ptr<engine::Group> openPopup() {
    auto& runtime = rt();
    const double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    auto popup = engine::Group::create();

    // Nearly transparent, so it still takes touches where the dimming picture draws nothing.
    auto catcher = engine::RectShape::create(w / 2, h / 2, w, h);
    catcher->setFillColor({0, 0, 0, 1});
    catcher->setAlpha(0.01);
    catcher->setModalBackdrop(true);  // what lies under the popup is out of the member's reach
    swallowEverything(*catcher);
    popup->insert(catcher);

    auto dim = engine::Image::create(runtime.assets(), "assets/dark-bg.png", engine::Folder::Resource, w, h);
    dim->setPosition(w / 2, h / 2);
    swallowEverything(*dim);
    popup->insert(dim);

    runtime.stage().overlay()->insert(popup);
    return popup;
}

std::function<void()> chooser(const std::shared_ptr<engine::Group>& popup, PopupCallback callback,
                              std::optional<int> choice) {
    // Weak: the controls live inside the popup they close.
    return [weak = std::weak_ptr<engine::Group>(popup), callback = std::move(callback), choice] {
        auto self = weak.lock();
        // A control pressed again after the popup was closed ends here, so the callback is not
        // called a second time.
        if (!self || self->removed()) return;
        if (callback) {
            // The callback may clear the popup and with it the control that owns this closure. The
            // local copy keeps the function alive until it returns, as self does for the group.
            auto call = callback;
            call(choice);
        }
        if (!self->removed()) self->removeSelf();  // the callback may have cleared every popup
    };
}

// In each colour pair the first is the resting look and the second the pressed one. A secondary
// button swaps the roles, with the theme colour on label and border over white.
std::shared_ptr<engine::Button> choiceButton(const ChoiceButton& look, std::function<void()> choose) {
    const engine::Color theme = myapp.themeColor, pressed = myapp.zelyellow, white{1, 1, 1, 1};
    engine::ButtonOptions o;
    o.label = look.label;
    o.width = look.width;
    o.height = look.height;
    o.font = look.font;
    o.fontSize = kButtonFontSize;
    o.shape = engine::ButtonShape::RoundedRect;
    o.cornerRadius = kButtonRadius;
    if (look.style == ButtonStyle::Primary) {
        o.fillColor = {theme, pressed};
        o.labelColor = {white, white};
    } else {
        o.fillColor = {white, white};
        o.labelColor = {theme, pressed};
        o.strokeColor = {theme, pressed};
        o.strokeWidth = 2;
    }
    if (look.actsOn == ActsOn::Release) {
        o.onRelease = [choose](const engine::ButtonEvent&) { choose(); };
    } else {
        // onEvent reports every phase, so the ones before Ended are filtered out; otherwise one
        // touch could choose more than once.
        o.onEvent = [choose](const engine::ButtonEvent& e) {
            if (e.phase == engine::TouchPhase::Ended) choose();
        };
    }
    auto button = engine::Button::create(rt(), std::move(o));
    button->setTestName(look.label);
    return button;
}

// The size follows from the screen's width alone. On a 320 by 480 screen a share of 0.75 gives a
// picture 240 wide and 350 high, with left 40 and top 65. The caller places its controls by these
// returned edges.
WarningPicture addWarningPicture(engine::Group& popup, const std::string& file, double widthShare) {
    auto& runtime = rt();
    const double screenW = runtime.stage().contentWidth(), screenH = runtime.stage().contentHeight();
    WarningPicture p;
    p.width = screenW * widthShare;
    p.height = p.width * kPictureRatio;
    p.left = (screenW - p.width) / 2;
    p.top = (screenH - p.height) / 2;
    p.image = engine::Image::create(runtime.assets(), file, engine::Folder::Resource, p.width, p.height);
    p.image->setPosition(screenW / 2, screenH / 2);
    popup.insert(p.image);
    return p;
}

// Every language other than "en" gets the Thai files.
std::string languageSuffix() { return myapp.lang == "en" ? "-en" : "-th"; }

}  // namespace app::popup
