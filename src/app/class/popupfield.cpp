// The reset-password box: a dimming layer and a white box fading in, the username entry with the
// support number above it, and cancel / confirm along the foot.
#include "class/popupfield.h"

#include <memory>

#include "class/myapp.h"
#include "class/ui_text.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/button.h"
#include "lib_language.h"
#include "lib_runtime.h"

namespace app {

namespace {
// Shows a modal box with one text entry and reports the outcome through two callbacks. create
// builds a root group of dimming layer and panel, puts it on the stage's overlay and remembers the
// box in g_box, so that a later create or destroy can find it. The buttons share one Box record,
// whose closing flag makes the first way out win. Each way out except replacement by a new box
// goes through fadeOut, which drops the keyboard and removes the root once it is transparent.
constexpr double kBoxW = 280, kBoxH = 170, kBoxRise = 100;  // centre above the screen's centre
constexpr double kButtonH = 40;
constexpr int64_t kFadeOutMs = 300;
constexpr engine::Color kBlue{0.1f, 0.45f, 0.95f, 1};
constexpr engine::Color kHairline{0, 0, 0, 0.15f};

// What the box's controls share. The overlay layer owns the drawn box; this record, held by the
// controls, only refers to it, so it goes when the box goes.
struct Box {
    std::weak_ptr<engine::Group> root;  // dimming layer and box
    std::weak_ptr<engine::TextField> entry;
    // Set once by fadeOut and not cleared again; a new box gets a record of its own.
    bool closing = false;
};
// One box at a time.
std::weak_ptr<Box> g_box;

// Does nothing on a second call or when the root is already gone, so the buttons and destroy can
// call it in any order.
void fadeOut(Box& box) {
    auto root = box.root.lock();
    if (box.closing || !root) return;
    box.closing = true;  // controls do nothing more while it fades
    auto& natives = rt().natives();
    // The focus is cleared only if this box's entry holds it, so another field keeps its keyboard.
    if (auto entry = box.entry.lock(); entry && natives.keyboardFocus() == entry)
        natives.setKeyboardFocus(nullptr);
    // The completion holds a weak reference, so the pending fade does not itself keep the box
    // alive and does nothing if the root has gone by then.
    rt().transitions().to(root, {.alpha = 0, .time = kFadeOutMs, .onComplete = [weak = box.root] {
                                     if (auto r = weak.lock()) r->removeSelf();
                                 }});
}

std::shared_ptr<engine::Button> textButton(const std::string& label, double x, double y,
                                           std::function<void()> act) {
    engine::ButtonOptions o;
    o.label = label;
    o.width = kBoxW / 2;
    o.height = kButtonH;
    o.shape = engine::ButtonShape::Rect;
    o.fillColor = {{1, 1, 1, 0}, {0, 0, 0, 0.05f}};
    o.font = myapp.mainFontBold;
    o.fontSize = 18;
    o.labelColor = {kBlue, {kBlue.r, kBlue.g, kBlue.b, 0.5f}};
    // Acts on the end of the touch; the other phases are ignored here.
    o.onEvent = [act](const engine::ButtonEvent& e) {
        if (e.phase == engine::TouchPhase::Ended) act();
    };
    auto button = engine::Button::create(rt(), std::move(o));
    button->setPosition(x, y);
    button->setTestName(label);
    return button;
}

void addLine(engine::Group& group, double x1, double y1, double x2, double y2) {
    auto line = engine::Line::create(x1, y1, x2, y2);
    line->setStrokeColor(kHairline);
    group.insert(line);
}
}  // namespace

void PopupField::create(const nlohmann::json&, std::function<void(const nlohmann::json&)> onConfirm,
                        std::function<void()> onCancel) {
    // An open box is taken away at once, without a fade, and neither of its callbacks is called.
    if (auto old = g_box.lock())
        if (auto root = old->root.lock()) root->removeSelf();
    auto& runtime = rt();
    const double W = runtime.stage().contentWidth(), H = runtime.stage().contentHeight();
    auto root = engine::Group::create();

    auto dim = engine::RectShape::create(W / 2, H / 2, W, H);
    dim->setFillColor({0, 0, 0, 1});
    dim->setAlpha(0);
    dim->setHitTestable(true);  // swallows touches from the first frame of its fade
    dim->setModalBackdrop(true);
    dim->setTouchListener([](const engine::TouchEvent&) { return true; });
    dim->setTapListener([](const engine::TapEvent&) { return true; });
    root->insert(dim);
    // Dim and panel fade in separately, at 100 and 300 ms; on the way out fadeOut fades their
    // common root instead.
    runtime.transitions().to(dim, {.alpha = 0.6, .time = 100});

    // Built around its own centre, which stands 100 units above the screen's.
    auto panel = engine::Group::create();
    panel->setPosition(W / 2, H / 2 - kBoxRise);
    panel->setAlpha(0);
    auto back = engine::RoundedRect::create(0, 0, kBoxW, kBoxH, 6);
    back->setFillColor({1, 1, 1, 0.9f});
    panel->insert(back);
    // Offsets from the panel's centre: top is -85 and footTop is 85 - 40 = 45. The buttons are
    // therefore centred at y = 65 and x = -70 and 70, each 140 wide, and meet at the divider at x
    // = 0.
    const double top = -kBoxH / 2, footTop = kBoxH / 2 - kButtonH;

    auto heading = newText(dict("reset_your_password"), myapp.mainFontBold, 18, {0, 0, 0, 0.8f});
    heading->setPosition(0, top + 22);
    panel->insert(heading);
    auto prompt = newText(dict("enter_your_register_username"), myapp.mainFontBold, 12, {0, 0, 0, 0.6f});
    prompt->setPosition(0, top + 48);
    panel->insert(prompt);
    auto support =
        newText(dict("contact_callcenter") + " " + myapp.phone, myapp.mainFontBold, 12, {0, 0, 0, 0.6f});
    support->setPosition(0, top + 68);
    panel->insert(support);
    // This frame is the visible edge of the entry, which has no background of its own. The entry
    // is 8 narrower and 2 lower in height, leaving 4 at each side and 1 above and below.
    auto frame = engine::RectShape::create(0, top + 100, 250, 30);
    frame->setFillColor({1, 1, 1, 0});
    frame->setStrokeColor({0.8f, 0.8f, 0.8f, 1});
    frame->setStrokeWidth(1);
    panel->insert(frame);
    auto entry = runtime.natives().newTextField(0, top + 100, 242, 28);
    entry->setInputType(engine::InputType::Email);
    entry->setHasBackground(false);
    entry->setTextColor({0.25f, 0.25f, 0.25f, 1});
    entry->setTestName("username");
    panel->insert(entry);

    auto box = std::make_shared<Box>(Box{root, entry, false});
    addLine(*panel, -kBoxW / 2, footTop, kBoxW / 2, footTop);
    addLine(*panel, 0, footTop, 0, kBoxH / 2);
    // fadeOut runs first, so closing is already set if onCancel calls destroy.
    panel->insert(textButton(dict("cancel"), -kBoxW / 4, footTop + kButtonH / 2, [box, onCancel] {
        if (box->closing) return;
        fadeOut(*box);
        if (onCancel) onCancel();
    }));
    // The text is read and handed over before the fade. If onConfirm itself calls destroy, closing
    // is set by then and the fadeOut below returns at once.
    panel->insert(textButton(dict("confirm"), kBoxW / 4, footTop + kButtonH / 2, [box, onConfirm] {
        auto entry = box->entry.lock();
        if (box->closing || !entry) return;
        if (onConfirm) onConfirm({{"username", entry->text()}});
        fadeOut(*box);
    }));
    root->insert(panel);
    runtime.transitions().to(panel, {.alpha = 1, .time = 300});

    runtime.stage().overlay()->insert(root);
    // g_box is weak: the button actions hold the record, so it expires with them and destroy then
    // finds nothing to do.
    g_box = box;
}

void PopupField::destroy() {
    if (auto box = g_box.lock()) fadeOut(*box);
}

}  // namespace app
