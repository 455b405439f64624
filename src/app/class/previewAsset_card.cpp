// The preview card and the connecting overlay, laid out from the content area: the card 80 % of
// the screen wide and 36/31 of that high, its parts at fixed shares of its height.
#include "class/previewAsset_card.h"

#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/easing.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/transitions.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "touch_end.h"

namespace app::preview {

namespace {

// Draws the payment card and changes its look on request, while the decisions stay with the
// caller. buildCard lays out the sheet, its texts and its touch areas, wires the given actions to
// them, and puts the group on the stage's overlay with the connecting overlay hidden inside it.
// The returned Card carries the parts that change later: setPayButton recolours and relabels the
// button, and showOverlay reveals the connecting view and starts its animation. Both need a Card
// that buildCard has filled.
constexpr double kCardShare = 0.8;
constexpr double kCardRatio = 36.0 / 31.0;
constexpr double kLogoScale = 0.10;  // the logo picture is drawn ten times its size
constexpr double kPulseLogoScale = 0.13;
constexpr int64_t kTextPulseMs = 1500;
constexpr int64_t kLogoPulseMs = 3000;
constexpr double kPayWidth = 150, kPayHeight = 35, kPayRadius = 12;
constexpr double kLinkHeight = 35;
constexpr const char* kOfflineLabel = "OFFLINE";

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kInk{0, 0, 0, 1};
const engine::Color kSoftInk{0, 0, 0, 0.4f};

// A key that is missing or holds something other than a string gives an empty text, so the card is
// still built.
std::string textOf(const nlohmann::json& record, const char* key) {
    auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The machine number: the name from its fourth character on.
std::string machineNumber(const nlohmann::json& record) {
    const std::string name = textOf(record, "asset_name");
    // "ABC12" gives "12"; a name of three characters or fewer gives an empty number.
    return name.size() > 3 ? name.substr(3) : std::string();
}

// Builds the dictionary key for the machine type: 2 gives "zeltype2", and a missing or non-numeric
// type gives the bare "zeltype".
std::string typeKey(const nlohmann::json& record) {
    auto type = record.find("asset_type");
    if (type == record.end() || !type->is_number()) return "zeltype";
    return "zeltype" + type->dump();
}

std::shared_ptr<engine::Image> picture(const std::string& file, double w, double h) {
    return engine::Image::create(rt().assets(), file, engine::Folder::Resource, w, h);
}

// Returning true marks the touch or tap as handled, so it does not go on to what lies beneath.
void swallow(engine::DisplayObject& object) {
    object.setTouchListener([](const engine::TouchEvent&) { return true; });
    object.setTapListener([](const engine::TapEvent&) { return true; });
}

// A touch area that acts when a touch ends on it, `name` for the driver.
std::shared_ptr<engine::RectShape> touchArea(double x, double y, double w, double h, const std::string& name,
                                             std::function<void()> action) {
    auto area = engine::RectShape::create(x, y, w, h);
    area->setFillColor({0, 0, 0, 0});  // clear, but there: it takes touches and the driver finds it
    area->setTestName(name);
    onTouchEnded(area, std::move(action));
    return area;
}

void buildOverlay(Card& card, double W, double H, double cardW, std::function<void()> close) {
    // Kept in the Card as well, since showOverlay and the closing code reach the overlay through
    // it.
    auto overlay = card.overlay = engine::Group::create();
    auto wall = picture("assets/wallpaper-black.png", W, H);
    wall->setPosition(W / 2, H / 2);
    swallow(*wall);
    overlay->insert(wall);
    auto logo = engine::Image::create(rt().assets(), "assets/logo-zel.png");
    logo->setPosition(W / 2, H / 2 - 40);
    logo->setScale(kLogoScale, kLogoScale);
    overlay->insert(logo);
    card.connectingLogo = logo;
    auto text = newText(dict("connecting"), myapp.mainFontBold, 20, kWhite);
    text->setPosition(W / 2, H / 2 + 30);
    overlay->insert(text);
    card.connectingText = text;
    const double closeW = 0.3 * cardW;
    auto button = engine::RoundedRect::create(W / 2, H / 2 + 100, closeW, 35, kPayRadius);
    button->setFillColor(myapp.themeColor);
    overlay->insert(button);
    auto label = newText(dict("close"), myapp.newFontBold, 16, kWhite);
    label->setPosition(W / 2, H / 2 + 100);
    overlay->insert(label);
    // The drawn button and its label take no touches of their own here; this clear area of the
    // same size lies over them and carries the action.
    overlay->insert(touchArea(W / 2, H / 2 + 100, closeW, 35, "preview-overlay-close", std::move(close)));
    overlay->setVisible(false);
}

}  // namespace

Card buildCard(const nlohmann::json& record, CardActions actions) {
    auto& runtime = rt();
    const double W = runtime.stage().contentWidth(), H = runtime.stage().contentHeight();
    const double cardW = kCardShare * W, cardH = cardW * kCardRatio;
    // The card sits half a link height above the screen's centre to make room for the close link
    // under it. With W = 387.5 and H = 800, cardW is 310, cardH 360, cy 382.5 and top 202.5.
    const double cx = W / 2, cy = H / 2 - kLinkHeight / 2, top = cy - cardH / 2;
    Card card;
    card.group = engine::Group::create();
    card.group->setTestName("previewAsset");

    auto backdrop = engine::RectShape::create(W / 2, H / 2, W, H);
    backdrop->setFillColor({0, 0, 0, 1});
    backdrop->setAlpha(0.8);
    backdrop->setModalBackdrop(true);  // the screen under the card is out of the member's reach
    swallow(*backdrop);
    card.group->insert(backdrop);
    auto sheet = picture("assets/popup-detail-bg3.png", cardW, cardH);
    sheet->setPosition(cx, cy);
    swallow(*sheet);
    card.group->insert(sheet);

    auto logo = engine::Image::create(runtime.assets(), "assets/logo-zel.png");
    logo->setScale(kLogoScale, kLogoScale);
    logo->setPosition(cx, top + 0.17 * cardH);
    card.group->insert(logo);
    auto type = newText(dict(typeKey(record)), myapp.mainFontBold, 16, myapp.zelyellow);
    type->setPosition(cx, top + 0.36 * cardH);
    card.group->insert(type);
    auto number = newText("No. " + machineNumber(record), myapp.newFontBold, 18, kInk);
    number->setPosition(cx, top + 0.45 * cardH);
    card.group->insert(number);

    auto place = newText(textOf(record, "location"), myapp.mainFontBold2, 16, kSoftInk);
    // Pin and text are centred as one line, so the text must exist before its width can be
    // measured. With a text 76 wide the line is 100: the pin's centre lands at cx - 40 and the
    // text starts at cx - 26.
    const double pinW = 20, lineW = pinW + 4 + place->width();
    auto pin = picture("assets/icon-lo2.png", pinW, pinW);
    pin->setPosition(cx - lineW / 2 + pinW / 2, top + 0.54 * cardH);
    card.group->insert(pin);
    // Anchored at its left edge, so the x below is where the text begins and not its middle.
    place->setAnchorX(0);
    place->setPosition(cx - lineW / 2 + pinW + 4, top + 0.54 * cardH);
    card.group->insert(place);

    const double wrap = (myapp.reso == 1 || myapp.reso == 2 ? 0.85 : 0.8) * cardW;
    auto howTo = newText(dict("usingcon"), myapp.mainFontBold2, 16, kSoftInk, engine::TextAlign::Left, wrap);
    howTo->setAnchor(0, 0);
    howTo->setPosition(cx - wrap / 2, top + 0.60 * cardH);
    card.group->insert(howTo);

    // Leaves 6 % of the card's height under the button: with top = 202.5 and cardH = 360, payY is
    // 562.5 - 21.6 - 17.5 = 523.4.
    const double payY = top + cardH - 0.06 * cardH - kPayHeight / 2;
    card.payButton = engine::RoundedRect::create(cx, payY, kPayWidth, kPayHeight, kPayRadius);
    card.group->insert(card.payButton);
    card.payLabel = newText(kOfflineLabel, myapp.newFontBold, 16, kWhite);
    card.payLabel->setPosition(cx, payY);
    card.group->insert(card.payLabel);
    card.group->insert(touchArea(cx, payY, kPayWidth, kPayHeight, "preview-pay", std::move(actions.pay)));
    // The button starts disabled until the caller enables it. Its shape and label must both exist
    // by now, as setPayButton uses them.
    setPayButton(card, false, kOfflineLabel);

    // The link stands outside the sheet, its area starting 4 below the card's foot; in the same
    // example linkY is 562.5 + 17.5 + 4 = 584.
    const double linkY = top + cardH + kLinkHeight / 2 + 4;
    auto link = newText(dict("close"), myapp.newFontBold, 16, kWhite);
    link->setPosition(cx, linkY);
    card.group->insert(link);
    card.group->insert(touchArea(cx, linkY, cardW, kLinkHeight, "preview-close", std::move(actions.close)));

    buildOverlay(card, W, H, cardW, std::move(actions.closeOverlay));
    // Inserted last so that, once shown, it covers the card and its buttons.
    card.group->insert(card.overlay);
    runtime.stage().overlay()->insert(card.group);
    return card;
}

// Changes looks only. The touch area over the button stays active when enabled is false, so the
// pay action itself has to check whether paying is allowed, as Preview::tapPay does.
void setPayButton(const Card& card, bool enabled, const std::string& label) {
    card.payButton->setFillColor(enabled ? myapp.themeColor : myapp.grey1);
    card.payLabel->setColor(enabled ? kWhite : myapp.grey4);  // white on grey would not read
    card.payLabel->setText(label);
}

void showOverlay(const Card& card) {
    card.overlay->setVisible(true);
    auto& transitions = rt().transitions();
    // Sets the starting point, so the text brightens from 0.1 to full; the logo grows from its
    // built scale of 0.10 to 0.13.
    card.connectingText->setAlpha(0.1);
    transitions.to(card.connectingText, {.alpha = 1, .time = kTextPulseMs, .iterations = 0});
    transitions.to(card.connectingLogo, {.xScale = kPulseLogoScale,
                                         .yScale = kPulseLogoScale,
                                         .time = kLogoPulseMs,
                                         .iterations = 0,
                                         .easing = engine::easing::outBack});
}

}  // namespace app::preview
