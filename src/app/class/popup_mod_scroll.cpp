// Scrolling warnings (kinds 3 and 4): a heading and a text that scrolls between the picture's
// header and its buttons, then confirm or cancel.
#include <algorithm>

#include "class/myapp.h"
#include "class/popup_mod_frame.h"
#include "class/popup_mod_kinds.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_view.h"
#include "lib_language.h"
#include "lib_runtime.h"

namespace app::popup {

// Lays out a picture popup whose long text scrolls while its heading and two buttons stay put.
// scrollingWarning takes its positions from the size and place of the picture, and
// scrollingAreaAllowance gives the height to leave free under the text for the current myapp.reso;
// its negative result for 5 lengthens the area instead. Both buttons act through a chooser on the
// same popup, given 1 for confirm and 2 for cancel.
double scrollingAreaAllowance(int reso, double P) {
    switch (reso) {
        case 1:
            return 0.125 * P + 12;
        case 2:
            return 0.05 * P + 8;
        case 3:
        case 4:
            return 0.05 * P;
        case 5:
            return -32;
        default:
            return 0.025 * P;
    }
}

std::shared_ptr<engine::Group> scrollingWarning(const std::string& headingKey, const std::string& textKey,
                                                PopupCallback callback) {
    auto& runtime = rt();
    const double W = runtime.stage().contentWidth();
    auto popup = openPopup();
    auto picture = addWarningPicture(*popup, "assets/bg-warn1.png", 1.0);
    const double P = picture.height, T = picture.top, pw = picture.width;

    auto heading = newText(dict(headingKey), myapp.mainFontBold, 14, {0, 0, 0, 1});
    heading->setPosition(W / 2, T + 0.2 * P);
    popup->insert(heading);

    engine::ScrollViewOptions o;
    o.width = 0.9 * pw - 16;
    // With P = 400, T = 100 and reso 3 this gives 400 - (100 + 80 + 15 + 20) = 185. The clamp
    // turns a negative result into 0.
    o.height = std::max(0.0, P - (T + 0.2 * P + 15 + scrollingAreaAllowance(myapp.reso, P)));
    o.horizontalScrollDisabled = true;
    o.isBounceEnabled = true;
    o.hideBackground = true;
    auto area = engine::ScrollView::create(runtime, o);
    area->setAnchor(0, 0);
    area->setPosition(picture.left + 0.05 * pw + 8, T + 0.2 * P + 15);
    popup->insert(area);
    // The wrap width is 20 less than the area's, so a text that starts 8 in keeps 12 free on its
    // right.
    auto body =
        newText(dict(textKey), myapp.mainFont, 14, {0, 0, 0, 0.4f}, engine::TextAlign::Left, 0.9 * pw - 36);
    body->setAnchor(0, 0);
    body->setPosition(8, 0);
    area->insert(body);

    const double buttonW = 0.9 * pw / 2 - 24, buttonY = picture.bottom() - 0.1 * P;
    // callback is passed without a move because the cancel button below needs it too.
    auto confirm = choiceButton({ButtonStyle::Primary, dict("confirm"), buttonW, 45, myapp.mainFontBold},
                                chooser(popup, callback, 1));
    confirm->setPosition(W / 2 - 0.225 * pw, buttonY);
    popup->insert(confirm);
    auto cancel = choiceButton({ButtonStyle::Secondary, dict("cancel"), buttonW, 45, myapp.mainFontBold},
                               chooser(popup, callback, 2));
    cancel->setPosition(W / 2 + 0.225 * pw, buttonY);
    popup->insert(cancel);
    return popup;
}

}  // namespace app::popup
