// The bill screens' frame, request and card.
#include "view/topup_bill.h"

#include "class/member_fields.h"
#include "class/myapp.h"
#include "class/page_ground.h"
#include "class/payment_on_view.h"
#include "class/ui.h"
#include "class/ui_text.h"
#include "engine/image.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/widgets/scroll_view.h"
#include "lib_api.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_files.h"
#include "lib_util_format.h"
#include "lib_util_pictures.h"
#include "lib_util_time.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Runs a bill screen from entry to exit and leaves the look, the card's body and the picture to
// the derived class. Entering builds the frame and sends the payment request; a good answer builds
// the card, and only then does the picture download start. That order matters, because fillBody
// runs before showPicture and can leave positions for it. The request and the download both sit in
// m_requests, which is cancelled on leaving, and their callbacks also check that the screen is
// still there.
constexpr double kTopHeight = 64;
constexpr double kLogoSize = 44;
constexpr double kPadding = 16;
constexpr double kBelowCard = 24;
constexpr int64_t kFadeInMs = 400;

void backToMenu() {
    rt().scenes().gotoScene("mainTopup", {.effect = engine::SceneEffect::SlideRight, .time = 400});
}

// Gives 0 when the parameter is missing or not an integer: 2 gives 2, while "2" and 2.0 give 0.
int paymenttypeOf(const nlohmann::json& params) {
    if (!params.is_object()) return 0;
    auto found = params.find("paymenttype");
    return found != params.end() && found->is_number_integer() ? found->get<int>() : 0;
}

}  // namespace

void TopupBill::show(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    // Read before requestBill, which sends the value.
    m_paymenttype = paymenttypeOf(event.params);
    build();
    requestBill();
}

void TopupBill::hide(const engine::SceneEvent& event) {
    // Leaving happens in two steps. Requests, card and indicator go before the transition, while
    // the frame stays until Did so that the page does not go blank while it moves out.
    if (event.phase == engine::ScenePhase::Will) {
        clearPaymentOnView();
        m_requests.cancelAll();
        if (m_card) m_card->removeSelf();
        m_card.reset();
        // The request's callback returns before its own switch-off once the screen is gone, so the
        // indicator is also stopped here.
        rt().natives().setActivityIndicator(false);
        return;
    }
    view()->removeAll();
    m_body.reset();
}

// One margin on each side: a content width of 360 gives 328.
double TopupBill::cardWidth() const { return rt().stage().contentWidth() - 2 * cardLeft(); }

std::string TopupBill::amountText() { return numberText(myapp.topupValue); }

void TopupBill::build() {
    auto& runtime = rt();
    const double w = runtime.stage().contentWidth(), h = runtime.stage().contentHeight();
    auto& v = *view();
    v.removeAll();
    addPageGround(v, w, h, myapp.grey2);
    BarButton back{.id = "back",
                   .onEvent =
                       [](const engine::ButtonEvent& e) {
                           if (e.phase == engine::TouchPhase::Ended && e.inside) backToMenu();
                       },
                   .defaultFile = "assets/arrow-back.png",
                   .width = 25,
                   .height = 25};
    auto bar = ui.newNavigationBar({.title = dict(look().barTitleKey), .leftButton = back});
    // The scroll view starts below the status bar and the navigation bar and takes the remaining
    // height, so its lower edge meets the screen's.
    const double top = ui.barHeight() + runtime.system().info().statusBarHeight;
    m_body = engine::ScrollView::create(runtime, {.width = w,
                                                  .height = h - top,
                                                  .horizontalScrollDisabled = true,
                                                  .isLocked = !look().scrolls,
                                                  .hideBackground = true});
    m_body->setAnchor(0, 0);
    m_body->setPosition(0, top);
    v.insert(m_body);
    v.insert(bar);
}

void TopupBill::requestBill() {
    json params = memberIdAndType();
    params["amount"] = myapp.topupValue;
    params["paymenttype"] = m_paymenttype;
    rt().natives().setActivityIndicator(true);
    // A weak reference, so that a pending request does not keep the scene alive. m_body is tested
    // as well, because a scene can outlive its content: hide resets m_body in the Did phase.
    auto weak = engine::weakSelf(this);
    m_requests.add(api::reqPayment(std::move(params), [weak](const json& answer) {
        auto self = weak.lock();
        if (!self || !self->m_body) return;
        rt().natives().setActivityIndicator(false);
        // A non-object answer gets end() here and is refused by the test below. `ResultValues` has
        // to be an object in this answer, unlike the array that successRecord expects, which is
        // why that helper is not used.
        auto values = answer.is_object() ? answer.find("ResultValues") : answer.end();
        if (!hasStatus(answer, "success") || values == answer.end() || !values->is_object()) {
            self->refuse();
            return;
        }
        self->showBill(*values);
    }));
}

void TopupBill::refuse() {
    // The way back to the menu is in the alert's callback, so the message is answered before the
    // screen changes.
    rt().natives().showAlert(dict("sorry"), dict("not_connect"), {dict("ok")}, [](int) { backToMenu(); });
}

void TopupBill::showBill(const json& record) {
    auto& runtime = rt();
    const Look l = look();
    const double x = cardLeft(), cw = cardWidth();
    m_card = engine::Group::create();
    m_body->insert(m_card);

    auto top = engine::Image::create(runtime.assets(), "assets/bg-bill1.png", engine::Folder::Resource, cw,
                                     kTopHeight);
    top->setAnchor(0, 0);
    top->setPosition(x, kPadding);
    m_card->insert(top);
    auto logo =
        engine::Image::create(runtime.assets(), l.logo, engine::Folder::Resource, kLogoSize, kLogoSize);
    // The half sizes aim at the logo's centre: with x 16 that is (54, 48).
    logo->setPosition(x + kPadding + kLogoSize / 2, kPadding + kTopHeight / 2);
    m_card->insert(logo);
    // One padding before the logo and one after it: 16 + 32 + 44 = 92.
    const double textLeft = x + 2 * kPadding + kLogoSize;
    auto title = newText(dict(l.titleKey), myapp.mainFontBold, 16, myapp.dark4, engine::TextAlign::Left);
    // The title hangs from its bottom edge and the note below from its top edge, so they grow away
    // from each other: the title ends at 50 and the note starts at 52, whatever their heights.
    title->setAnchor(0, 1);
    title->setPosition(textLeft, kPadding + kTopHeight / 2 + 2);
    m_card->insert(title);
    auto note = newText(dict(l.noteKey), myapp.mainFontBold, 12, myapp.grey4, engine::TextAlign::Left);
    note->setAnchor(0, 0);
    note->setPosition(textLeft, kPadding + kTopHeight / 2 + 4);
    m_card->insert(note);

    const double bodyTop = kPadding + kTopHeight;
    // The background is inserted ahead of the body's content, but its height depends on that
    // content. It starts 1 high and is stretched once fillBody has returned.
    auto body =
        engine::Image::create(runtime.assets(), "assets/bg-bill2.png", engine::Folder::Resource, cw, 1);
    body->setAnchor(0, 0);
    body->setPosition(x, bodyTop);
    m_card->insert(body);
    auto divider = engine::Image::create(runtime.assets(), "assets/line1.png", engine::Folder::Resource,
                                         cw - 2 * kPadding, 2);
    divider->setAnchor(0, 0);
    divider->setPosition(x + kPadding, bodyTop);
    m_card->insert(divider);
    // One padding is kept above and below the content. With bodyTop 80, filling starts at 96; if
    // it ends at 400, bodyBottom is 416 and the background becomes 336 high.
    const double bodyBottom = fillBody(*m_card, record, bodyTop + kPadding) + kPadding;
    body->setSize(cw, bodyBottom - bodyTop);

    auto heading = addText(*m_card, dict("topupconH"), bodyBottom + kBelowCard, 15, true);
    auto conditions = addText(*m_card, dict(l.conditionsKey), heading->y() + heading->height() + 6, 13);
    // Set last, since it needs the measured height of the wrapped conditions text.
    m_body->setScrollHeight(conditions->y() + conditions->height() + kBelowCard);

    // Kept outside this class through setPaymentOnView until hide clears it. Without a text `ref`
    // nothing is set.
    if (auto ref = record.find("ref"); ref != record.end() && ref->is_string()) setPaymentOnView(*ref);
    auto link = record.find("link");
    if (link == record.end() || !link->is_string()) return;  // no picture to show
    // With the prefix "BC" and the time 1000 this gives "BC1000.jpg". The changing name keeps an
    // earlier bill's cached picture from being taken for this one.
    m_file = std::string(l.filePrefix) + std::to_string(static_cast<int64_t>(wallNow())) + ".jpg";
    // The download belongs to this card and not just to the scene: if the card has been dropped or
    // removed meanwhile, a late picture is ignored and not drawn into a newer card.
    std::weak_ptr<engine::Group> weakCard = m_card;
    auto weak = engine::weakSelf(this);
    m_requests.add(loadImage(
        *link, m_file,
        [weak, weakCard](const DownloadEvent& e) {
            auto self = weak.lock();
            auto card = weakCard.lock();
            if (e.phase != "ended" || e.isError || !self || !card || card->removed()) return;
            self->showPicture(*card, e.fileName);
        },
        engine::Folder::Cache));
}

std::shared_ptr<engine::Text> TopupBill::addText(engine::Group& card, const std::string& text, double top,
                                                 double fontSize, bool bold) {
    // `bold` changes the colour as well as the font. The label is placed by its top centre, so
    // callers get the next free line from y() + height().
    auto label = newText(text, bold ? myapp.mainFontBold : myapp.mainFontBold2, fontSize,
                         bold ? myapp.dark4 : engine::Color{0, 0, 0, 0.7f}, engine::TextAlign::Center,
                         cardWidth() - 2 * kPadding);
    label->setAnchor(0.5, 0);
    label->setPosition(rt().stage().contentWidth() / 2, top);
    card.insert(label);
    return label;
}

std::shared_ptr<engine::Image> TopupBill::addFadingPicture(engine::Group& card, const std::string& file,
                                                           double x, double top, double w, double h) {
    // A positive h fixes both sides; otherwise the picture is loaded at its own size and fitted to
    // the width w by containImage.
    auto picture = h > 0 ? engine::Image::create(rt().assets(), file, engine::Folder::Cache, w, h)
                         : engine::Image::create(rt().assets(), file, engine::Folder::Cache);
    // Checked before the insert, so a bad file leaves the card unchanged. Callers have to expect
    // nullptr.
    if (!picture->loaded()) return nullptr;
    if (h <= 0) containImage(w, 0, *picture);
    picture->setAnchor(0.5, 0);
    picture->setPosition(x, top);
    // Made transparent before it is inserted, so it does not flash before the fade begins.
    picture->setAlpha(0);
    card.insert(picture);
    rt().transitions().to(picture, {.alpha = 1.0, .time = kFadeInMs});
    return picture;
}

}  // namespace app
