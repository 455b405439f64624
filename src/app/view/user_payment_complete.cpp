// The result screen: the bar without buttons, the title and text in a box 90 % wide, and the
// close button; touching the background hides the keyboard.
#include "view/user_payment_complete.h"

#include "class/myapp.h"
#include "class/page_ground.h"
#include "class/ui.h"
#include "class/ui_text.h"
#include "engine/runtime.h"
#include "engine/widgets/button.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "touch_end.h"

namespace app {

// Shows a fixed confirmation whose close button leads to the top-up menu. The event is used only
// for its phase, so the content does not depend on what the caller passes. Each entry clears and
// rebuilds the view before the transition. Title, text and button are stacked by measured heights,
// so a longer translation pushes down what follows it.
void UserPaymentComplete::show(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    auto& runtime = rt();
    const double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    auto& v = *view();
    v.removeAll();
    auto ground = addPageGround(v, w, h, myapp.grey2);
    onTouchEnded(ground, [] { rt().natives().setKeyboardFocus(nullptr); });
    auto bar = ui.newNavigationBar({.title = dict("order_complete")});
    v.insert(bar);

    // Content starts below the status bar and the navigation bar together.
    const double top = ui.barHeight() + runtime.system().info().statusBarHeight;
    auto title = newText(dict("payment_status"), myapp.mainFontBold, 22, myapp.dark4,
                         engine::TextAlign::Center, w * 0.9);
    title->setAnchor(0.5, 0);
    title->setPosition(w / 2, top + 40);
    v.insert(title);
    auto text = newText(dict("complete_payment"), myapp.mainFontBold2, 16, {0, 0, 0, 0.7f},
                        engine::TextAlign::Center, w * 0.9);
    text->setAnchor(0.5, 0);
    // Follows the wrapped title: if that is 30 high, the text starts at top + 40 + 30 + 12 = top +
    // 82.
    text->setPosition(w / 2, title->y() + title->height() + 12);
    v.insert(text);
    auto close = engine::Button::create(
        runtime, {.id = "close",
                  .defaultFile = "assets/login-button.png",
                  .width = 220,
                  .height = 40,
                  .label = dict("close"),
                  .font = myapp.mainFontBold,
                  .fontSize = 16,
                  .labelColor = {{1, 1, 1, 1}, {1, 1, 1, 0.6f}},
                  .onRelease = [](const engine::ButtonEvent&) {
                      rt().scenes().gotoScene("mainTopup",
                                              {.effect = engine::SceneEffect::SlideRight, .time = 400});
                  }});
    // The 48 reaches to the button's centre; with a height of 40 the visible gap is 28.
    close->setPosition(w / 2, text->y() + text->height() + 48);
    v.insert(close);
}

void UserPaymentComplete::hide(const engine::SceneEvent& event) {
    // Cleared only in the Did phase, so the page stays visible while it slides out.
    if (event.phase == engine::ScenePhase::Did) view()->removeAll();
}

}  // namespace app
