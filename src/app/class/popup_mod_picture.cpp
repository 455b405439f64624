// Picture warnings (kinds 1, 2 and 9): the warning picture in the app's language, a hairline above
// its foot and the accept strip below it.
#include "class/myapp.h"
#include "class/popup_mod_frame.h"
#include "class/popup_mod_kinds.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "touch_end.h"

namespace app::popup {

std::shared_ptr<engine::Group> pictureWarning(const std::string& subject, PopupCallback callback) {
    const double W = rt().stage().contentWidth();
    auto popup = openPopup();
    auto picture = addWarningPicture(*popup, "assets/bg-warn-" + subject + languageSuffix() + ".png", 1.0);
    const double P = picture.height;
    const double lineY = picture.bottom() - 0.125 * P;

    auto line = engine::Line::create(picture.left + 0.05 * picture.width, lineY,
                                     picture.left + 0.95 * picture.width, lineY);
    line->setStrokeColor({0, 0, 0, 0.15f});
    popup->insert(line);

    auto accept = newText(dict("accept"), myapp.mainFontBold, 18, myapp.themeColor);
    accept->setPosition(W / 2, lineY + 0.0625 * P - 8);
    popup->insert(accept);

    // The strip's touch area hangs from the line.
    const double areaH = 0.12 * P;
    auto area = engine::RectShape::create(W / 2, lineY + areaH / 2, 0.9 * picture.width, areaH);
    area->setVisible(false);
    area->setHitTestable(true);
    area->setTestName("accept");
    onTouchEnded(area, chooser(popup, std::move(callback), std::nullopt));
    popup->insert(area);
    return popup;
}

}  // namespace app::popup
