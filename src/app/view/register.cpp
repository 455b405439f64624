// The registration screen, built anew on every showing (empty fields) and removed when it hides.
#include "view/register.h"

#include <algorithm>
#include <array>

#include "class/form2.h"
#include "class/myapp.h"
#include "class/ui.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/scroll_view.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "view/register_send.h"

namespace app {

namespace {
// Stacks bar, fields and confirm button in one scroll view and passes the checked values on to
// sendRegistration(). The form is owned by m_form, and the listeners hold it weakly, so resetting
// it in hide() also tells a late answer that this showing is over. A running request is kept in
// m_requests for the same span. Vertical positions are all derived from the bar's height, so a
// change to it or to the number of fields moves everything below.
constexpr double kFirstFieldDrop = 75, kFieldStep = 70;  // from the top of the white area
constexpr double kFieldWidthShare = 0.7, kFieldHeight = 35;
constexpr double kButtonWidth = 250, kButtonDrop = 50;
constexpr int64_t kSlideBackMs = 300;

struct FieldRow {
    const char* name;
    const char* label;  // phrase key
    engine::InputType inputType;
    bool password;
};
// Rows appear in this order. `name` is the key under which the form hands back the value, and
// sendRegistration() reads the same names, so a renamed field has to change there too.
constexpr std::array<FieldRow, 6> kFields{{
    {"username", "user_name", engine::InputType::Default, false},
    {"firstName", "first_name", engine::InputType::Default, false},
    {"lastName", "last_name", engine::InputType::Default, false},
    {"email", "email", engine::InputType::Email, false},
    {"password", "password", engine::InputType::Default, true},
    {"confirmpass", "confirm_password", engine::InputType::Default, true},
}};

// Returns to the login screen when the touch ends; the other touch phases are ignored.
BarButton backArrow() {
    BarButton arrow;
    arrow.id = "back";
    arrow.defaultFile = "assets/arrow-back.png";
    arrow.width = arrow.height = 33;
    arrow.onEvent = [](const engine::ButtonEvent& e) {
        if (e.phase == engine::TouchPhase::Ended)
            rt().scenes().gotoScene("login", {.effect = engine::SceneEffect::SlideRight, .time = 400});
    };
    return arrow;
}
}  // namespace

void Register::show(const engine::SceneEvent& event) {
    // Built before the transition starts, so the form is already there while the screen comes in.
    if (event.phase != engine::ScenePhase::Will) return;
    build();
}

void Register::hide(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    // Tested before cancelling, because the indicator is on only while a registration is under
    // way. A cancelled request no longer reaches the code that would hide it.
    if (m_requests.active()) {
        m_requests.cancelAll();
        rt().natives().setActivityIndicator(false);  // the answer would have turned it off
    }
    view()->removeAll();
    // Gives up the screen's hold on the form, which the weak pointers in the listeners and in the
    // request check.
    m_form.reset();
    rt().natives().setKeyboardFocus(nullptr);
}

void Register::build() {
    auto& runtime = rt();
    const double W = runtime.stage().contentWidth(), H = runtime.stage().contentHeight();
    m_form = form2::newForm(view());

    auto scroll = engine::ScrollView::create(
        runtime, {.width = W, .height = H, .horizontalScrollDisabled = true, .hideBackground = true});
    scroll->setPosition(W / 2, H / 2);
    view()->insert(scroll);

    auto bar = ui.newNavigationBar(
        {.title = dict("register"), .font = myapp.mainFontBold, .fontSize = 18, .leftButton = backArrow()});
    // The white area starts 4 above the bar's lower edge; the bar is inserted after it and covers
    // the overlap.
    const double areaTop = bar->height() - 4;
    const double firstY = areaTop + kFirstFieldDrop;
    // With a bar 64 high the area starts at 60, the first field lies at 135 and the button at 135
    // + 6 * 70 + 50 = 605.
    const double buttonY = firstY + kFieldStep * kFields.size() + kButtonDrop;
    auto button = engine::Image::create(runtime.assets(), "assets/themeBtn.png", engine::Folder::Resource);
    // Keeps the picture's proportions at the fixed width: 500 by 100 becomes 250 by 50. A picture
    // without a width would mean dividing by zero, so 44 is used instead.
    const double buttonH = button->width() > 0 ? button->height() * kButtonWidth / button->width() : 44;
    button->setSize(kButtonWidth, buttonH);
    button->setPosition(W / 2, buttonY);

    // White to the foot of the screen, or of the content when the button lies lower.
    const double areaBottom = std::max(H, buttonY + buttonH / 2 + kButtonDrop);
    // The rectangle is placed by its centre, hence the mean of top and bottom: 60 and 680 give a
    // centre of 370 and a height of 620.
    auto area = engine::RectShape::create(W / 2, (areaTop + areaBottom) / 2, W, areaBottom - areaTop);
    area->setFillColor({1, 1, 1, 1});
    // Lets the touch go on to the scroll view, so the form still drags from anywhere.
    area->setTouchListener([weak = std::weak_ptr(m_form)](const engine::TouchEvent& e) {
        auto form = weak.lock();
        // A press on the white area puts the form back to offset 0 and closes the keyboard,
        // without ending the touch for others.
        if (form && e.phase == engine::TouchPhase::Began) {
            form->slideMainGroup(0, kSlideBackMs);
            rt().natives().setKeyboardFocus(nullptr);
        }
        return false;
    });
    scroll->insert(area);
    scroll->insert(bar);

    const double fieldW = W * kFieldWidthShare, fieldX = (W - fieldW) / 2;
    double y = firstY;
    for (const auto& row : kFields) {
        m_form->createField({.name = row.name,
                             .title = dict(row.label),
                             .x = fieldX,
                             .y = y,
                             .w = fieldW,
                             .h = kFieldHeight,
                             .inputType = row.inputType,
                             .password = row.password,
                             .color = engine::Color{0, 0, 0, 0.4f}},
                            "input");
        // Fields are placed by their vertical centre, so half the height below it is the lower
        // edge, where the line serves as underline.
        auto line = engine::Line::create(fieldX, y + kFieldHeight / 2, fieldX + fieldW, y + kFieldHeight / 2);
        line->setStrokeColor({0, 0, 0, 0.4f});
        scroll->insert(line);
        y += kFieldStep;
    }
    // The fields live in the form's own group, which is added once after they are all created.
    // Button and label follow and lie above it.
    scroll->insert(m_form->getObject());

    button->setTestName("confirm");
    // The button is in this screen's view, so a tap never outlives the screen.
    button->setTapListener([this, weak = std::weak_ptr(m_form)](const engine::TapEvent& e) {
        auto form = weak.lock();
        // Only a first tap counts, so the second one of a double tap does not send the form again.
        if (!form || e.numTaps != 1) return false;
        // The request starts only from this callback, with the values the form hands over. Adding
        // it to m_requests is what lets hide() cancel it.
        form->verifyForm(
            [this, weak](const json& values) { m_requests.add(sendRegistration(values, weak)); });
        return true;
    });
    scroll->insert(button);
    auto label = newText(dict("confirm"), myapp.mainFontBold, 18, {1, 1, 1, 1});
    label->setPosition(W / 2, buttonY);
    scroll->insert(label);
}

}  // namespace app
