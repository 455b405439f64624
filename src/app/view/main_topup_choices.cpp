// The method tiles and amount chips of the top-up menu, the rules that tie them together (the
// card method refuses 50 whichever is chosen first) and how the choice shows.
#include "view/main_topup.h"

#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_format.h"
#include "touch_end.h"
#include "view/main_topup_choices.h"

namespace app {

namespace {

// Lays out the tiles and chips from top to bottom and turns touches on them into a payment choice.
// addMethods() and addAmounts() each return the lower edge of their block, so a caller can stack
// the next one under it. Touches go through touchMethod() and touchAmount(), which apply the card
// rule and then call showChoices() to repaint from the stored state. The method lives in m_method
// of this scene, but the amount lives in `myapp.topupValue`, which outlasts the scene; 0 there
// means that no amount is chosen.
constexpr double kTileWidth = 88, kTileHeight = 96;
constexpr double kIconSize = 36;
constexpr double kChipHeight = 34, kChipGap = 6;
constexpr double kChosenLabelScale = 1.15;
constexpr int64_t kChipChangeMs = 300;

void refuseCardFifty() { rt().natives().showAlert(dict("sorry"), dict("topupnotice"), {dict("ok")}); }

// A clear area over a tile or chip that takes its touches.
std::shared_ptr<engine::DisplayObject> touchArea(engine::Group& group, double x, double y, double w, double h,
                                                 const std::string& name) {
    // Alpha 0 leaves what lies below visible. Callers add the area after the pictures and labels
    // it covers, so it lies on top of them.
    auto area = engine::RectShape::create(x, y, w, h);
    area->setFillColor({1, 1, 1, 0});
    area->setTestName(name);
    group.insert(area);
    return area;
}

}  // namespace

// Gives the table row with this id, or nullptr for an unknown one: 4 finds the counter row, 3
// finds nothing. The row belongs to the constant table, so the pointer stays valid and the caller
// never frees it.
const PaymentMethod* paymentMethod(int id) {
    // The loop variable must stay a reference, since its address is returned; a copy would be gone
    // after the loop.
    for (const auto& method : kPaymentMethods)
        if (method.id == id) return &method;
    return nullptr;
}

double MainTopup::addMethods(double top) {
    auto& runtime = rt();
    auto& v = *view();
    const double w = runtime.stage().contentWidth();
    auto heading = newText(dict("paymentmethod"), myapp.mainFontBold, 16, myapp.dark4);
    heading->setAnchor(0.5, 0);
    heading->setPosition(w / 2, top);
    v.insert(heading);
    // Positions are tile centres: a heading ending at 100 gives 100 + 8 + 48 = 156, and the method
    // then returns 156 + 48 = 204.
    const double y = heading->y() + heading->height() + 8 + kTileHeight / 2;
    m_tiles.clear();
    for (size_t i = 0; i < kPaymentMethods.size(); ++i) {
        const auto& method = kPaymentMethods[i];
        // Centre of one of equal columns: a width of 300 gives 50, 150 and 250.
        const double x = w * (i + 0.5) / kPaymentMethods.size();
        Tile tile{method.id, nullptr, nullptr};
        tile.normal = engine::Image::create(runtime.assets(), "assets/hive-default2.png",
                                            engine::Folder::Resource, kTileWidth, kTileHeight);
        tile.active = engine::Image::create(runtime.assets(), "assets/hive-active3.png",
                                            engine::Folder::Resource, kTileWidth, kTileHeight);
        // Both pictures share one spot, and showChoices() makes exactly one of them visible. Icon
        // and label are added later so that they lie above either.
        for (const auto& picture : {tile.normal, tile.active}) {
            picture->setPosition(x, y);
            v.insert(picture);
        }
        auto icon = engine::Image::create(runtime.assets(), method.icon, engine::Folder::Resource, kIconSize,
                                          kIconSize);
        icon->setPosition(x, y - 12);
        v.insert(icon);
        auto label = newText(dict(method.labelKey), myapp.mainFontBold, 11, myapp.dark4,
                             engine::TextAlign::Center, kTileWidth - 16);
        label->setAnchor(0.5, 0);
        label->setPosition(x, y + 10);
        v.insert(label);
        auto area =
            touchArea(v, x, y, kTileWidth, kTileHeight, std::string("method-") + std::to_string(method.id));
        // The listener holds the scene weakly, so the touch area inside the scene's own view does
        // not keep the scene alive. The id is copied because the listener runs long after the
        // loop.
        onTouchEnded(area, [weak = engine::weakSelf(this), id = method.id] {
            if (auto self = weak.lock()) self->touchMethod(id);
        });
        m_tiles.push_back(std::move(tile));
    }
    return y + kTileHeight / 2;
}

double MainTopup::addAmounts(double top) {
    auto& v = *view();
    const double w = rt().stage().contentWidth();
    auto notice = newText("* " + dict("topupnotice"), myapp.mainFontBold2, 13, myapp.grey4);
    notice->setAnchor(0.5, 0);
    notice->setPosition(w / 2, top);
    v.insert(notice);
    auto heading = newText(dict("chooseprice"), myapp.mainFontBold, 16, myapp.dark4);
    heading->setAnchor(0.5, 0);
    heading->setPosition(w / 2, notice->y() + notice->height() + 10);
    v.insert(heading);
    const double y = heading->y() + heading->height() + 8 + kChipHeight / 2;
    // Width left after the two side margins of 16 and the gaps, shared equally. At a width of 320
    // that is (320 - 32 - 24) / 5 = 52.8; the first centre is 42.4, the last 277.6, and the row
    // ends at 304, again 16 from the edge.
    const double chipWidth = (w - 32 - kChipGap * (kTopupAmounts.size() - 1)) / kTopupAmounts.size();
    m_chips.clear();
    for (size_t i = 0; i < kTopupAmounts.size(); ++i) {
        const int amount = kTopupAmounts[i];
        const double x = 16 + chipWidth / 2 + i * (chipWidth + kChipGap);
        Chip chip{amount, engine::RoundedRect::create(x, y, chipWidth, kChipHeight, kChipHeight / 2),
                  nullptr};
        chip.shape->setStrokeWidth(1.5);
        v.insert(chip.shape);
        chip.label = newText(std::to_string(amount) + " ฿", myapp.numFont2, 12, myapp.dark4);
        chip.label->setPosition(x, y);
        v.insert(chip.label);
        auto area = touchArea(v, x, y, chipWidth, kChipHeight, "amount-" + std::to_string(amount));
        onTouchEnded(area, [weak = engine::weakSelf(this), amount] {
            if (auto self = weak.lock()) self->touchAmount(amount);
        });
        m_chips.push_back(std::move(chip));
    }
    return y + kChipHeight / 2;
}

void MainTopup::touchMethod(int method) {
    // With 50 chosen, the card method still becomes the chosen one and the amount is dropped to 0,
    // so the member has to pick another. This test and the one in touchAmount() agree because 50
    // is the only offered amount below kCardMinimum.
    if (myapp.topupValue == 50 && method == kCardMethod) {
        refuseCardFifty();
        myapp.topupValue = 0;
    }
    m_method = method;
    showChoices();
}

void MainTopup::touchAmount(int amount) {
    // Here the amount gives way instead: with card and 200 chosen, touching 50 shows the alert and
    // leaves 200 standing. While no method is chosen the comparison is false, so 50 is accepted.
    if (m_method == kCardMethod && amount < kCardMinimum) {
        refuseCardFifty();
    } else {
        myapp.topupValue = amount;
    }
    showChoices();
}

// Tiles, chips and the confirm button as the choice now stands.
void MainTopup::showChoices() {
    // An empty m_method equals no id, so before the first choice all tiles show their normal
    // picture.
    for (const auto& tile : m_tiles) {
        tile.active->setVisible(m_method == tile.method);
        tile.normal->setVisible(m_method != tile.method);
    }
    auto& transitions = rt().transitions();
    for (const auto& chip : m_chips) {
        const bool chosen = chip.amount == myapp.topupValue;
        chip.shape->setFillColor(chosen ? myapp.themeColor : engine::Color{1, 1, 1, 1});
        chip.shape->setStrokeColor(chosen ? myapp.themeColor : myapp.grey1);
        chip.label->setColor(chosen ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 0.35f});
        const double scale = chosen ? kChosenLabelScale : 1.0;
        // Ends a scale change still running from an earlier touch, so that two transitions do not
        // drive the same label.
        transitions.cancelFor(*chip.label);
        transitions.to(
            chip.label,
            {.xScale = scale, .yScale = scale, .time = kChipChangeMs, .easing = engine::easing::outQuart});
    }
    // The label depends on the amount alone, while the theme colour below needs a method as well.
    // Both objects must exist before this method is called.
    m_confirmLabel->setText(myapp.topupValue > 0
                                ? dict("lpay") + " " + format_thousand(myapp.topupValue) + " " + dict("baht")
                                : dict("confirm"));
    m_confirm->setFillColor(m_method && myapp.topupValue > 0 ? myapp.themeColor : myapp.grey4);
}

}  // namespace app
