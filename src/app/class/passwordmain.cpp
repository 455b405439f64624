// The password page: its rows, the checks and what a successful change ends.
#include "class/passwordmain.h"

#include "class/db.h"
#include "class/member_fields.h"
#include "class/myapp.h"
#include "class/page_ground.h"
#include "class/ui_text.h"
#include "engine/group.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/button.h"
#include "lib_api.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Counted with std::string::size, so in bytes, not characters: "abc12" fails and "abc123" passes.
constexpr std::size_t kMinimumBytes = 6;
constexpr double kMargin = 20;
constexpr double kRowGap = 50;
constexpr double kBoxHeight = 34;
constexpr engine::Color kInk{0.25f, 0.25f, 0.25f, 1};

void warn(const std::string& textKey) {
    rt().natives().showAlert(dict("warning"), dict(textKey), {dict("ok")});
}

// The first check the entries fail, in order, or "" when they pass.
std::string failedCheck(const std::string& current, const std::string& password, const std::string& confirm) {
    if (current.size() < kMinimumBytes) return "password_must_be_more_than_6";
    if (password.size() < kMinimumBytes) return "new_password_must_be_more_than_6";
    if (password != confirm) return "password_miss_match";
    return "";
}

}  // namespace

// Builds the page from top to bottom and keeps only the three text fields as members, for save to
// read later. The object must already be owned by a shared_ptr, or weak_from_this yields an empty
// pointer and the save button does nothing.
std::shared_ptr<engine::Group> PasswordMain::create(double left, double top) {
    auto& runtime = rt();
    double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    auto page = engine::Group::create();
    page->setPosition(left, top);

    // The page starts at top, so its ground is shorter by that much and ends at the stage's lower
    // edge.
    auto ground = addPageGround(*page, w, h - top, myapp.grey1);
    // Touching the ground takes the keyboard focus away from the entries. Returning true marks the
    // touch as handled in every phase, not just the first.
    ground->setTouchListener([](const engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Began) rt().natives().setKeyboardFocus(nullptr);
        return true;
    });

    auto heading =
        newText(dict("change_password"), myapp.newFontBold, 20, myapp.themeColor, engine::TextAlign::Left);
    heading->setAnchor(0, 0.5);
    heading->setPosition(kMargin, 32);
    page->insert(heading);
    auto line = engine::Line::create(kMargin, 52, w - kMargin, 52);
    line->setStrokeColor({0, 0, 0, 0.15f});
    page->insert(line);

    double y = 90;
    // The rows are centred on y 90, 140 and 190; y stays at the last one, and the explanation
    // below is placed from it.
    m_current = addEntryRow(*page, "current_password", y);
    m_password = addEntryRow(*page, "new_password", y += kRowGap);
    m_confirm = addEntryRow(*page, "confirm_newpassword", y += kRowGap);

    auto explain = newText(dict("new_password_explain"), myapp.mainFontBold, 12, {0, 0, 0, 0.5f},
                           engine::TextAlign::Left, w - 2 * kMargin);
    explain->setAnchor(0, 0);
    // With the last row at 190, the text starts at 190 + 17 + 14 = 221, which is 14 units below
    // that row's box.
    explain->setPosition(kMargin, y + kBoxHeight / 2 + 14);
    page->insert(explain);

    engine::ButtonOptions o;
    o.id = "save";
    o.label = dict("save");
    o.font = myapp.newFontBold;
    o.fontSize = 16;
    o.width = w - 2 * kMargin;
    o.height = 40;
    o.shape = engine::ButtonShape::RoundedRect;
    o.cornerRadius = 20;
    o.fillColor = {myapp.themeColor, myapp.zelyellow};
    o.labelColor = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    // Weak, so the button does not keep this object alive; a release after it is gone does
    // nothing.
    o.onRelease = [weak = weak_from_this()](const engine::ButtonEvent&) {
        if (auto self = weak.lock()) self->save();
    };
    auto button = engine::Button::create(runtime, std::move(o));
    // The explanation is anchored at its top, so y plus height is its lower edge, however many
    // lines it wraps to. A button 40 high, centred 36 below that, leaves a gap of 16.
    button->setPosition(w / 2, explain->y() + explain->height() + 36);
    button->setTestName("save");
    page->insert(button);
    return page;
}

// Places a label in the left half and a framed entry in the right half, both centred on y. On a
// stage 320 wide the box runs from 160 to 300, and the label wraps at 132, which keeps it 8 units
// short of the box.
std::shared_ptr<engine::TextField> PasswordMain::addEntryRow(engine::Group& page, const std::string& labelKey,
                                                             double y) {
    auto& runtime = rt();
    double w = runtime.stage().contentWidth();
    double boxLeft = w / 2;
    double boxWidth = w - kMargin - boxLeft;

    auto label = newText(dict(labelKey) + " :", myapp.mainFontBold, 13, kInk, engine::TextAlign::Left,
                         boxLeft - kMargin - 8);
    label->setAnchor(0, 0.5);
    label->setPosition(kMargin, y);
    page.insert(label);

    auto frame = engine::RoundedRect::create(boxLeft + boxWidth / 2, y, boxWidth, kBoxHeight, 6);
    frame->setFillColor({1, 1, 1, 1});
    frame->setStrokeColor({0, 0, 0, 0.2f});
    frame->setStrokeWidth(1);
    page.insert(frame);

    // The field is 12 narrower and 4 lower than the frame and has no background of its own, so the
    // frame's fill and border show around it.
    auto field = runtime.natives().newTextField(boxLeft + boxWidth / 2, y, boxWidth - 12, kBoxHeight - 4);
    field->setSecure(true);
    field->setPlaceholder("******");
    field->setHasBackground(false);
    field->setFontSize(16);
    field->setTextColor(kInk);
    field->setTestName(labelKey);
    page.insert(field);
    return field;
}

// Needs create to have run, since the fields are null until then.
void PasswordMain::save() {
    std::string current = m_current->text(), password = m_password->text();
    if (auto failed = failedCheck(current, password, m_confirm->text()); !failed.empty()) {
        warn(failed);
        return;
    }
    // Turned on only after the checks pass, because a failed check returns without a request whose
    // answer would turn it off.
    rt().natives().setActivityIndicator(true);
    json params = memberIdAndType();
    params["oldpassword"] = current;
    params["newpassword"] = password;
    m_requests.add(api::changePass(params, [weak = weak_from_this()](const json& answer) {
        // Comes before the check on the page, so the indicator also goes off when the page is gone
        // or the change is refused.
        rt().natives().setActivityIndicator(false);
        // This shared pointer also keeps the page alive while signOutAfterChange takes the screen
        // apart.
        auto self = weak.lock();
        if (!self || !hasStatus(answer, "success")) return;  // a refusal keeps the entries and says nothing
        self->signOutAfterChange();
    }));
}

void PasswordMain::signOutAfterChange() {
    auto& runtime = rt();
    runtime.natives().showAlert(dict("success"), dict("change_password_success_please_login_again"),
                                {dict("ok")});
    // Pending requests are cancelled before the session is dropped, so their answers do not arrive
    // in the middle of the sign-out.
    cancelAllRequests();
    db().DEL_DATA("member_token");
    myapp.session_token.reset();
    // dashScroll is a weak pointer, so the scroll view may already be gone; then there is nothing
    // to remove.
    if (auto scroll = myapp.dashScroll.lock()) scroll->removeSelf();
    myapp.dashScroll.reset();
    runtime.scenes().removeHidden();
    runtime.scenes().gotoScene("login", {.effect = engine::SceneEffect::ZoomOutInFade, .time = 400});
}

}  // namespace app
