// The top-up menu's frame: the refund-policy popup on a first visit, the bar and its back arrow,
// the balance header, the confirm button and its rules, and the two requests of each showing.
#include "view/main_topup.h"

#include "class/db.h"
#include "class/member_fields.h"
#include "class/myapp.h"
#include "class/mywallet.h"
#include "class/page_ground.h"
#include "class/popup_mod.h"
#include "class/ui.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "lib_api.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_format.h"
#include "view/main_topup_choices.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Builds a top-up menu and moves on to a payment scene once a method and an amount above zero are
// chosen. show() clears the earlier choice, builds the page and sends the requests. build() passes
// a y position down from addBalance() through addMethods() to addAmounts(), while the confirm
// button is placed from the stage's bottom. The balance is drawn at once from myapp.MemberInfo,
// then replaced when readMember() gets its answer. tapConfirm() depends on m_method and on the
// shared myapp.topupValue and myapp.policy.
constexpr double kHeaderHeight = 100;
constexpr double kConfirmHeight = 44;
// addBalance() registers the figure under this key and readMember() updates it by the same key, so
// both must use this constant.
constexpr const char* kBalanceKey = "topup-balanced";

void backHome(const engine::ButtonEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return;  // acts as soon as it is touched
    rt().scenes().gotoScene("homepage", {.effect = engine::SceneEffect::SlideRight, .time = 400});
    myapp.topupValue = 0;
    mywallet.updateAll();
}

std::string plainBalance() {
    // An unknown balance is shown as 0.
    auto balance = walletBalance(myapp.MemberInfo);
    return numberText(balance.value_or(0));
}

}  // namespace

void MainTopup::show(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    myapp.policy = false;
    if (!db().GET_DATA("policy")) {
        pm.create(7, [](std::optional<int>) { myapp.policy = false; });
        // While this is set tapConfirm() does nothing; the popup's callback lowers it whatever the
        // choice was.
        myapp.policy = true;
    }
    // The amount is shared and outlives this screen. Without the reset, one from an earlier visit
    // would pass tapConfirm() without having been chosen.
    myapp.topupValue = 0;
    m_method.reset();
    build();
    readMember();
    json params = memberIdAndType();
    params["type"] = "app";
    m_requests.add(api::getPaymentList(std::move(params), [](const json&) {}));  // the menu's list is fixed
}

void MainTopup::hide(const engine::SceneEvent& event) {
    // The page stays drawn until the screen has finished moving out.
    if (event.phase != engine::ScenePhase::Did) return;
    m_requests.cancelAll();
    view()->removeAll();
    m_tiles.clear();
    m_chips.clear();
    m_method.reset();
}

void MainTopup::build() {
    auto& runtime = rt();
    const double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    auto& v = *view();
    // Keeps a second build from stacking a new page on an old one.
    v.removeAll();
    addPageGround(v, w, h, myapp.grey2);
    BarButton back{
        .id = "back", .onEvent = backHome, .defaultFile = "assets/arrow-back.png", .width = 25, .height = 25};
    auto bar = ui.newNavigationBar({.title = dict("topup"), .leftButton = back});
    const double top = ui.barHeight() + runtime.system().info().statusBarHeight;
    // Each part returns or takes the y where the next begins: with top = 70 the balance ends at
    // 170 and the methods start at 184.
    double y = addBalance(top);
    y = addMethods(y + 14);
    addAmounts(y + 12);
    addConfirm();
    // Inserted after the page content, so the bar is drawn over it.
    v.insert(bar);
    showChoices();
}

double MainTopup::addBalance(double top) {
    auto& runtime = rt();
    auto& v = *view();
    const double w = runtime.stage().contentWidth();
    auto ground = engine::Image::create(runtime.assets(), "assets/wallet-bg4.png", engine::Folder::Resource,
                                        w, kHeaderHeight);
    ground->setAnchor(0, 0);
    ground->setPosition(0, top);
    v.insert(ground);
    auto title = newText(dict("yourbalance"), myapp.mainFontBold, 15, {1, 1, 1, 0.85f});
    title->setPosition(w / 2, top + 28);
    v.insert(title);
    // Kept in a member because placeFigure() needs it again when the answer arrives.
    m_figureY = top + 64;
    m_currency = newText("฿", myapp.numFont2, 24, {1, 1, 1, 1});
    m_figure = newText("", myapp.numFont2, 34, {1, 1, 1, 1});
    m_decimals = newText(".00", myapp.numFont2, 24, {1, 1, 1, 1});
    for (const auto& text : {m_currency, m_figure, m_decimals}) v.insert(text);
    placeFigure(plainBalance());
    mywallet.balance[kBalanceKey] = m_figure;
    return top + kHeaderHeight;
}

// "฿", the figure and ".00" centred together. The figure keeps its right edge, so while it counts
// up to this text (never wider) the ".00" stays behind it.
void MainTopup::placeFigure(const std::string& text) {
    const double w = rt().stage().contentWidth();
    // The text must be set first, since the sums below measure its width.
    m_figure->setText(text);
    // With widths of 16, 80 and 36 on a stage 320 wide, total is 136 and right is 192. The sign
    // covers 92 to 108, the figure 112 to 192 and the decimals 192 to 228, which leaves 92 on both
    // sides.
    const double total = m_currency->width() + 4 + m_figure->width() + m_decimals->width();
    const double right = w / 2 - total / 2 + m_currency->width() + 4 + m_figure->width();
    m_figure->setAnchor(1, 0.5);
    m_figure->setPosition(right, m_figureY);
    m_currency->setAnchor(1, 0.5);
    m_currency->setPosition(right - m_figure->width() - 4, m_figureY + 2);
    m_decimals->setAnchor(0, 0.5);
    m_decimals->setPosition(right, m_figureY + 2);
}

void MainTopup::readMember() {
    // Gives a JSON null when userInfo is not an object or lacks the field. The contains() check
    // matters because info is const, and indexing a const object with an absent key is undefined.
    auto signIn = [](const char* field) {
        const json& info = myapp.userInfo;
        return info.is_object() && info.contains(field) ? info[field] : json();
    };
    json params = {{"mem_id", signIn("member_id")},
                   {"mem_token", myapp.session_token ? json(*myapp.session_token) : json()},
                   {"member_type", signIn("mem_type")}};
    auto weak = engine::weakSelf(this);
    m_requests.add(api::getMemberInfo(std::move(params), [weak](const json& answer) {
        auto self = weak.lock();
        if (!self || !self->m_figure) return;
        const json* member = successRecord(answer);
        if (!member) return;  // the first figure stays
        myapp.MemberInfo = *member;
        // The final text is placed before updateEach() runs, so the right edge is worked out from
        // the full width.
        self->placeFigure(format_thousand(walletBalance(myapp.MemberInfo).value_or(0)));
        mywallet.updateEach("balance", kBalanceKey);
    }));
}

void MainTopup::addConfirm() {
    auto& v = *view();
    const double w = rt().stage().contentWidth(), h = rt().stage().contentHeight();
    // The centre lies 38 above the bottom, a margin of 16 plus half the height: on a stage 480
    // high the button covers 420 to 464.
    const double y = h - 16 - kConfirmHeight / 2;
    m_confirm = engine::RoundedRect::create(w / 2, y, w - 32, kConfirmHeight, kConfirmHeight / 2);
    m_confirm->setTestName("confirm");
    m_confirm->setTapListener([weak = engine::weakSelf(this)](const engine::TapEvent& e) {
        auto self = weak.lock();
        // The second tap of a double tap is swallowed, so the scene change or alert is not asked
        // for twice.
        if (self && e.numTaps == 1) self->tapConfirm();
        return true;
    });
    v.insert(m_confirm);
    m_confirmLabel = newText(dict("confirm"), myapp.mainFontBold, 17, {1, 1, 1, 1});
    m_confirmLabel->setPosition(w / 2, y);
    // The label lies over the button, so it is taken out of hit testing to leave taps on the word
    // to the button.
    m_confirmLabel->setHitTestable(false);
    v.insert(m_confirmLabel);
}

void MainTopup::tapConfirm() {
    if (myapp.policy == true) return;
    // The method is checked before the amount, so with neither chosen the member is told about the
    // method first.
    if (!m_method) {
        rt().natives().showAlert(dict("sorry"), dict("nonselectmed"), {dict("ok")});
        return;
    }
    if (!(myapp.topupValue > 0)) {
        rt().natives().showAlert(dict("sorry"), dict("nonselectprice"), {dict("ok")});
        return;
    }
    const PaymentMethod* method = paymentMethod(*m_method);
    // The method's id travels as a scene parameter; the amount is not passed and stays in
    // myapp.topupValue.
    rt().scenes().gotoScene(
        method->scene,
        {.effect = engine::SceneEffect::SlideLeft, .time = 400, .params = {{"paymenttype", method->id}}});
}

}  // namespace app
