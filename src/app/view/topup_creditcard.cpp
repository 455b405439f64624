// The card top-up screen: bill card, note with the support number, the card block, and what
// follows the authorization popup.
#include "view/topup_creditcard.h"

#include <algorithm>

#include "class/creditcard.h"
#include "class/member_fields.h"
#include "class/myapp.h"
#include "class/mywallet.h"
#include "class/ui.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/lifetime.h"
#include "engine/natives.h"
#include "engine/runtime.h"
#include "engine/transitions.h"
#include "engine/widgets/scroll_view.h"
#include "lib_api.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_text.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Lays out a card payment and steers what follows it. build makes the frame and starts the check
// for an existing card; the check's answer reaches placeBlock, which inserts the card block and
// settles the heights that depend on it. The block reports back through two callbacks: one starts
// the screen again, the other gives the payment's outcome, which leads to another start or to the
// result screen. build therefore serves first entry and restarts alike, and has to leave scroll
// view, body and note ready before the check is made.
constexpr double kFormBodyHeight = 430;
constexpr double kTopHeight = 70;
constexpr double kSideMargin = 16;
constexpr int64_t kChangeMs = 400;

void hideKeyboard() { rt().natives().setKeyboardFocus(nullptr); }

// The note, with "callcenter" replaced by the support telephone number, and a line break.
std::string noteText() {
    std::string note = dict("credit_card_comment");
    const std::string word = "callcenter";
    // Only the first occurrence is replaced; a translation without the word is kept as it is.
    if (auto at = note.find(word); at != std::string::npos) note.replace(at, word.size(), myapp.phone);
    return note + "\n";
}

}  // namespace

void TopupCreditcard::show(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    if (!event.params.is_null()) m_params = event.params;  // shown again without one: the last stays
    build();
}

void TopupCreditcard::hide(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    hideKeyboard();
    // Requests are cancelled before the content goes. With m_card and m_body reset below, a late
    // answer from the card check ends at the first test in placeBlock.
    m_requests.cancelAll();
    m_card.reset();
    view()->removeAll();
    m_scroll.reset();
    m_body.reset();
    m_note.reset();
}

void TopupCreditcard::build() {
    auto& runtime = rt();
    auto& v = *view();
    v.removeAll();
    // restart also comes through here, so the previous card object is released before a new one is
    // made.
    m_card.reset();
    const double W = runtime.stage().contentWidth(), H = runtime.stage().contentHeight();
    ui.sceneBackground(v, "gray");

    BarButton back{.id = "back",
                   .onEvent =
                       [](const engine::ButtonEvent& e) {
                           if (e.phase != engine::TouchPhase::Ended || !e.inside) return;
                           hideKeyboard();
                           rt().scenes().gotoScene(
                               "mainTopup", {.effect = engine::SceneEffect::SlideRight, .time = kChangeMs});
                       },
                   .defaultFile = "assets/arrow-back.png",
                   .width = 25,
                   .height = 25};
    auto bar = ui.newNavigationBar({.title = dict("creditdebit"), .leftButton = back});
    const double top = bar->height();

    m_scroll =
        engine::ScrollView::create(runtime, {.width = W,
                                             .height = H - top,
                                             .horizontalScrollDisabled = true,
                                             .hideBackground = true,
                                             .listener = [](const engine::ScrollEvent&) { hideKeyboard(); }});
    m_scroll->setAnchor(0, 0);
    m_scroll->setPosition(0, top);
    v.insert(m_scroll);
    v.insert(bar);

    // One side margin on each side: a width of 360 gives 328. It is kept in a member because
    // placeBlock needs the same width when it resizes the body.
    m_billWidth = W - 2 * kSideMargin;
    const double centerX = W / 2;
    auto billTop = engine::Image::create(runtime.assets(), "assets/bg-bill1.png", engine::Folder::Resource,
                                         m_billWidth, kTopHeight);
    billTop->setAnchor(0.5, 0);
    billTop->setPosition(centerX, 10);
    m_scroll->insert(billTop);
    auto icon = engine::Image::create(runtime.assets(), "assets/icon-creditcard2.png",
                                      engine::Folder::Resource, 36, 36);
    // The icon is centred at (52, 45), so being 36 wide it ends at x 70, and the two texts start
    // at 80.
    icon->setPosition(kSideMargin + 36, 10 + kTopHeight / 2);
    m_scroll->insert(icon);
    auto title =
        newText(dict("topup_creditcard"), myapp.mainFontBold, 18, myapp.dark2, engine::TextAlign::Left);
    title->setAnchor(0, 0.5);
    // The two lines share the 70-high header by fractions of its height: the title's middle is at
    // 36.6 and the fee's at 59.
    title->setPosition(kSideMargin + 64, 10 + kTopHeight * 0.38);
    m_scroll->insert(title);
    auto fee = newText(dict("nonfee"), myapp.mainFont, 13, myapp.dark4, engine::TextAlign::Left);
    fee->setAnchor(0, 0.5);
    fee->setPosition(kSideMargin + 64, 10 + kTopHeight * 0.7);
    m_scroll->insert(fee);

    m_bodyTop = 10 + kTopHeight;
    // The form's height is provisional. Which form is needed is known only when the card check
    // answers, and placeBlock then sets the final height.
    m_body = engine::Image::create(runtime.assets(), "assets/bg-bill2.png", engine::Folder::Resource,
                                   m_billWidth, kFormBodyHeight);
    m_body->setAnchor(0.5, 0);
    m_body->setPosition(centerX, m_bodyTop);
    m_scroll->insert(m_body);
    auto divider = engine::Image::create(runtime.assets(), "assets/line1.png", engine::Folder::Resource,
                                         m_billWidth - 20, 2);
    divider->setPosition(centerX, m_bodyTop);
    m_scroll->insert(divider);
    m_note = newText(noteText(), myapp.mainFont, 12, myapp.dark4, engine::TextAlign::Center, m_billWidth);
    m_note->setAnchor(0.5, 0);
    // Also provisional: 80 + 430 + 10 = 520 until placeBlock moves the note.
    m_note->setPosition(centerX, m_bodyTop + kFormBodyHeight + 10);
    m_scroll->insert(m_note);

    // The scene owns the card, so the callbacks hold the scene weakly; a strong reference could
    // keep both alive. A restart asked for by the card slides in from the right, a failed payment
    // from the left.
    m_card = CreditCard::create(
        [weak = engine::weakSelf(this)] {
            if (auto self = weak.lock()) self->restart(true);
        },
        [weak = engine::weakSelf(this)](bool ok) {
            if (auto self = weak.lock()) self->paid(ok);
        });
    // Called only after m_card is assigned, because placeBlock returns at once when m_card is
    // null.
    m_card->checkExistingCard([weak = engine::weakSelf(this)](int form) {
        if (auto self = weak.lock()) self->placeBlock(form);
    });
}

void TopupCreditcard::placeBlock(int form) {
    if (!m_body || !m_card) return;
    // The saved card shows the body picture at its own proportions.
    double bodyH = kFormBodyHeight;
    if (form == 0) {
        // Loaded only to read its proportions and not inserted: 600 x 300 at a bill width of 328
        // gives a height of 164. If it cannot be loaded, half the form height, 215, is used.
        auto natural = engine::Image::create(rt().assets(), "assets/bg-bill2.png");
        if (natural->loaded() && natural->width() > 0)
            bodyH = m_billWidth * natural->height() / natural->width();
        else bodyH = kFormBodyHeight / 2;
    }
    m_body->setSize(m_billWidth, bodyH);
    int typeId = 2;  // the card method
    // A numeric `paymenttype` replaces the default; a fraction is cut, so 2.9 gives 2. m_params
    // outlives a restart, so the same type is used again.
    if (m_params.is_object()) {
        if (auto t = m_params.find("paymenttype"); t != m_params.end() && t->is_number())
            typeId = t->get<int>();
    }
    auto block = m_card->create(rt().stage().contentWidth() / 2, m_bodyTop + 12,
                                {.price = myapp.topupValue, .typeId = typeId});
    m_scroll->insert(block);
    // Under the body, or under the block where it runs past the body's picture.
    const double noteTop = std::max(m_bodyTop + bodyH, m_card->bottom()) + 10;
    m_note->setPosition(m_note->x(), noteTop);
    m_scroll->setScrollHeight(noteTop + m_note->height() + 20);
}

void TopupCreditcard::restart(bool fromRight) {
    build();
    const double W = rt().stage().contentWidth();
    auto v = view();
    // The rebuilt view jumps a full width aside first, so that the transition to x 0 brings it in.
    // At a width of 360 it starts at 360 or -360.
    v->setPosition(fromRight ? W : -W, v->y());
    rt().transitions().to(v, {.x = 0.0, .time = kChangeMs});
}

void TopupCreditcard::paid(bool success) {
    if (!success) {
        restart(false);
        return;
    }
    // Identifies the member for reading the wallet again; without a session token an empty text is
    // sent.
    json params = {{"mem_id", memberIdAndType()["mem_id"]},
                   {"mem_token", myapp.session_token.value_or("")},
                   {"member_type", memberIdAndType()["mem_type"]}};
    // The callback uses only app-wide objects and captures no scene, so it needs no weak check of
    // its own.
    m_requests.add(api::getMemberInfo(params, [](const json& answer) {
        const json* member = successRecord(answer);
        if (!member || !member->is_object() || !member->contains("wallet")) return;
        // The new wallet is stored before the result screen opens and before mywallet.updateAll
        // runs.
        myapp.MemberInfo["wallet"] = (*member)["wallet"];
        rt().scenes().gotoScene(
            "user_payment_complete",
            {.effect = engine::SceneEffect::SlideLeft, .time = kChangeMs, .params = {{"credit", true}}});
        mywallet.updateAll();
    }));
}

}  // namespace app
