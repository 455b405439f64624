// Message boxes (kinds 5, 6, 8 and 10): title and wrapped content in a white box that grows with
// the content, the choice buttons along its foot, and for kind 8 a third choice as a text link.
#include "class/myapp.h"
#include "class/popup_mod_frame.h"
#include "class/popup_mod_kinds.h"
#include "class/ui_text.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/button.h"
#include "lib_runtime.h"

namespace app::popup {

namespace {
constexpr double kStartHeight = 120;
constexpr double kCornerRadius = 16;
constexpr double kTitleGap = 20;    // box top to title
constexpr double kContentGap = 15;  // title to content
constexpr double kButtonHeight = 40;
constexpr double kFootGap = 8;        // button's lower edge to the box's
constexpr double kGrowthPadding = 8;  // added to the content's height

std::string labelAt(const PopupOptions& o, size_t i) { return i < o.btn.size() ? o.btn[i] : std::string(); }

// The third choice of kind 8: white text below the box, tapped through a larger invisible area.
void addLink(engine::Group& popup, const std::string& label, double x, double y,
             std::function<void()> choose) {
    auto link = newText(label, myapp.mainFont, 14, {1, 1, 1, 1});
    link->setPosition(x, y);
    popup.insert(link);
    auto area = engine::RectShape::create(x, y, link->width() + 20, link->height() + 10);
    area->setVisible(false);
    area->setHitTestable(true);
    area->setTestName(label);
    area->setTapListener([choose](const engine::TapEvent& e) {
        if (e.numTaps == 1) choose();  // a single tap only
        return true;
    });
    popup.insert(area);
}
}  // namespace

std::shared_ptr<engine::Group> messageBox(int kind, PopupCallback callback, const PopupOptions& o) {
    auto& runtime = rt();
    const double W = runtime.stage().contentWidth(), H = runtime.stage().contentHeight();
    const double boxW = 0.85 * W;
    auto popup = openPopup();

    auto box = engine::RoundedRect::create(W / 2, H / 2, boxW, kStartHeight, kCornerRadius);
    box->setFillColor({1, 1, 1, 1});
    popup->insert(box);

    const bool single = kind == 6;
    const std::string titleFont = single ? myapp.newFontBold : myapp.mainFontBold;
    const std::string contentFont = single ? myapp.newFontBold : myapp.mainFont;
    auto title = newText(o.title, titleFont, 18, myapp.themeColor);
    title->setAnchorY(0);
    popup->insert(title);
    auto content = newText(o.content, contentFont, 14, {0, 0, 0, 0.4f}, o.align, boxW - 32);
    content->setAnchorY(0);
    popup->insert(content);

    // The box grows by the content, up and down alike; title and content follow its top edge.
    box->setHeight(kStartHeight + content->height() + kGrowthPadding);
    const double top = H / 2 - box->height() / 2, bottom = H / 2 + box->height() / 2;
    title->setPosition(W / 2, top + kTitleGap);
    const double contentTop = title->y() + title->height() + kContentGap;
    // Left or right aligned content keeps the 16 units of margin the wrap width leaves.
    const double margin = boxW / 2 - 16;
    if (o.align == engine::TextAlign::Left) {
        content->setAnchorX(0);
        content->setPosition(W / 2 - margin, contentTop);
    } else if (o.align == engine::TextAlign::Right) {
        content->setAnchorX(1);
        content->setPosition(W / 2 + margin, contentTop);
    } else {
        content->setPosition(W / 2, contentTop);
    }

    const double buttonY = bottom - kFootGap - kButtonHeight / 2;
    if (single) {
        auto ok = choiceButton(
            {ButtonStyle::Primary, labelAt(o, 0), boxW / 2 - 16, kButtonHeight, titleFont, ActsOn::Release},
            chooser(popup, callback, 1));
        ok->setPosition(W / 2, buttonY);
        popup->insert(ok);
        return popup;
    }
    const double buttonW = boxW / 2 - 24;
    auto first = choiceButton({ButtonStyle::Primary, labelAt(o, 0), buttonW, kButtonHeight, titleFont},
                              chooser(popup, callback, 1));
    first->setPosition(W / 2 - boxW / 4, buttonY);
    popup->insert(first);
    auto second = choiceButton({ButtonStyle::Secondary, labelAt(o, 1), buttonW, kButtonHeight, titleFont},
                               chooser(popup, callback, 2));
    second->setPosition(W / 2 + boxW / 4, buttonY);
    popup->insert(second);
    if (kind == 8) addLink(*popup, labelAt(o, 2), W / 2, bottom + 20, chooser(popup, callback, 3));
    return popup;
}

}  // namespace app::popup
