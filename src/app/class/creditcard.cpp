// The card block: the card check, the framed panel, the form for a new card or the saved card,
// the pay button and the gateway's web site line.
#include "class/creditcard.h"

#include "class/member_fields.h"
#include "class/myapp.h"
#include "class/omise.h"
#include "class/ui_text.h"
#include "engine/group.h"
#include "engine/image.h"
#include "engine/natives.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/text_field.h"
#include "engine/widgets/button.h"
#include "lib_api.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_format.h"
#include "lib_util_text.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

constexpr double kPanelHeight = 40;
constexpr double kFieldHeight = 36;
constexpr double kGap = 10;
constexpr double kPayHeight = 44;
constexpr engine::Color kFrame{0.82f, 0.82f, 0.82f, 1};
constexpr engine::Color kHintGrey{0.6f, 0.6f, 0.6f, 1};
constexpr engine::Color kRed{0.85f, 0.15f, 0.15f, 1};

// `x` and `y` are the centre, so callers working from a top edge add half the height. The box is
// not in a group yet; the caller inserts it.
std::shared_ptr<engine::RoundedRect> frame(double x, double y, double width, double height) {
    auto box = engine::RoundedRect::create(x, y, width, height, 6);
    box->setFillColor({1, 1, 1, 1});
    box->setStrokeColor(kFrame);
    box->setStrokeWidth(1);
    return box;
}

// Changes only the letters A to Z and leaves other bytes alone, so the result does not depend on
// the locale.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

// The case of the brand does not matter: "MasterCard" and "mastercard" give the same picture. An
// unknown or empty brand falls back to the Visa one.
std::string brandPicture(const std::string& brand) {
    const std::string b = lowered(brand);
    if (b == "mastercard") return "assets/mastercard_icon.jpg";
    if (b == "jcb") return "assets/jcb_icon.jpg";
    return "assets/visa_icon.jpg";
}

std::string maskedNumber(const std::string& lastDigits) { return "XXXX-XXXX-XXXX-" + lastDigits; }

std::shared_ptr<CreditCard> CreditCard::create(ReloadCallback reload, PaidCallback paid) {
    // The object has to live in a shared_ptr, because the request, the pay button and the delete
    // button all reach it through weak_from_this().
    return std::shared_ptr<CreditCard>(new CreditCard(std::move(reload), std::move(paid)));
}

// Looks up the member's saved card and calls back with 0 when there is one and 1 when a new card
// is needed. It sets `card` and `new_card`, which the block reads while it is built, so wait for
// the callback before building. A failed answer also ends in 1.
void CreditCard::checkExistingCard(std::function<void(int)> callback) {
    json params = {{"mem_id", memberIdAndType()["mem_id"]}};
    m_requests.add(api::omiseCheckExit(params, [weak = weak_from_this(), callback](const json& answer) {
        auto self = weak.lock();
        // When the object has gone before the answer comes, the callback is not called at all.
        if (!self) return;
        // An answer that is not a record gives end(), which the next test treats as no list.
        auto values = answer.is_object() ? answer.find("ResultValues") : answer.end();
        const bool listed = hasStatus(answer, "success") && values != answer.end() && values->is_array();
        if (listed && !values->empty()) {
            const json& first = values->front();
            // Both "0" and an empty text mean that no card is saved, but only "0" sets `update`
            // further down.
            if (first.is_object() && textOf(first, "card_id") != "0" && !textOf(first, "card_id").empty()) {
                self->card = first;
                self->new_card = false;
                if (callback) callback(0);
                return;
            }
            // A record without a card: the new card is attached to the member's gateway record.
            self->update = textOf(first, "card_id") == "0";
        }
        // Reached after a failed answer, an empty list or a first record without a card. The first
        // two leave `update` as it was.
        self->new_card = true;
        if (callback) callback(1);
    }));
}

// Builds the block from the top down, with `y` as the lower edge of what has been placed so far.
// For a saved card and a top of 100, the panel and its gap end at 150 and the card part at 244.
// The pay button then spans 254 to 298, and m_bottom becomes 328.
std::shared_ptr<engine::Group> CreditCard::create(double centerX, double top, const PaymentData& data) {
    auto& runtime = rt();
    m_data = data;
    // The fields of an earlier block must not stay listed beside the new ones, which use the same
    // names.
    m_entries.clear();
    auto block = engine::Group::create();
    m_block = block;
    // Leaves 24 on either side when centerX is the middle of the screen: a stage 320 wide gives
    // 272.
    const double width = runtime.stage().contentWidth() - 48;

    block->insert(frame(centerX, top + kPanelHeight / 2, width, kPanelHeight));
    auto lock = engine::Image::create(runtime.assets(), "assets/lock2.png", engine::Folder::Resource, 20, 20);
    lock->setPosition(centerX - width / 2 + 22, top + kPanelHeight / 2);
    block->insert(lock);
    auto title = newText("Spinnaro", myapp.mainFontBold, 16, myapp.dark2, engine::TextAlign::Left);
    title->setAnchor(0, 0.5);
    title->setPosition(centerX - width / 2 + 40, top + kPanelHeight / 2);
    block->insert(title);

    double y = top + kPanelHeight + kGap;
    // Both builders return the lower edge of their last element without a gap, so the pay button
    // follows either one by the same sum.
    y = new_card ? addForm(*block, centerX, y, width) : addSavedCard(*block, centerX, y, width);

    const std::string label = dict("pay") + " " + numberText(m_data.price) + " " + dict("baht");
    auto pay = engine::Button::create(runtime, {.id = "pay",
                                                .defaultFile = "assets/themeBtn.png",
                                                .width = width,
                                                .height = kPayHeight,
                                                .label = label,
                                                .font = myapp.mainFontBold,
                                                .fontSize = 18,
                                                .labelColor = {{1, 1, 1, 1}, {1, 1, 1, 0.6f}}});
    pay->setPosition(centerX, y + kGap + kPayHeight / 2);
    pay->setTestName("pay");
    // The button holds a weak pointer, so a block still on the screen does not keep this object
    // alive.
    pay->setTapListener([weak = weak_from_this()](const engine::TapEvent& e) {
        if (e.numTaps != 1) return true;  // a single tap only
        if (auto self = weak.lock()) self->pay();
        return true;
    });
    block->insert(pay);
    y += kGap + kPayHeight + kGap;

    auto secure = newText(dict("secure_transaction_by_omise"), myapp.mainFont, 12, kHintGrey);
    secure->setPosition(centerX, y + 10);
    // Reserves a height of 20 for the line below the button, whose text is centred 10 below `y`.
    m_bottom = y + 20;
    secure->setTapListener([](const engine::TapEvent&) {
        // The address is read at the tap, so a change of settings after the block was built still
        // counts.
        rt().natives().openURL(omise::settings().website);
        return true;
    });
    block->insert(secure);
    return block;
}

// Adds one framed input and lists it in m_entries under `name`. `x` and `top` are the left and
// upper edges, turned into centres here: x = 24 and a width of 272 give 160. The hint is a text of
// its own, inserted before the field.
std::shared_ptr<engine::TextField> CreditCard::addEntry(engine::Group& block, const char* name,
                                                        const std::string& hint, double x, double top,
                                                        double width, bool numbers) {
    auto& natives = rt().natives();
    block.insert(frame(x + width / 2, top + kFieldHeight / 2, width, kFieldHeight));
    auto hintText = newText(hint, myapp.mainFont, 14, kHintGrey, engine::TextAlign::Left);
    hintText->setAnchor(0, 0.5);
    hintText->setPosition(x + 10, top + kFieldHeight / 2);
    block.insert(hintText);
    // 16 narrower and 6 lower than the frame, so the frame's border stays visible around the
    // native field.
    auto field = natives.newTextField(x + width / 2, top + kFieldHeight / 2, width - 16, kFieldHeight - 6);
    field->setHasBackground(false);
    field->setFontSize(14);
    field->setTestName(name);
    if (numbers) field->setInputType(engine::InputType::Number);
    // The hint steps aside while the field has the focus and comes back over an empty field.
    field->setInputListener(
        [hint = std::weak_ptr(hintText), weakField = std::weak_ptr(field)](const engine::InputEvent& e) {
            // The listener belongs to the field, so holding the field strongly would make it keep
            // itself alive. Without the hint there is nothing left to show or hide.
            auto h = hint.lock();
            if (!h) return;
            if (e.phase == engine::InputPhase::Began) h->setVisible(false);
            if (e.phase == engine::InputPhase::Ended || e.phase == engine::InputPhase::Submitted) {
                auto f = weakField.lock();
                // Text that was typed keeps the hint hidden after the focus has gone; otherwise
                // the two would overlap.
                h->setVisible(!f || f->text().empty());
            }
        });
    block.insert(field);
    m_entries.push_back({name, field, hintText});
    return field;
}

// Places the entries for a new card below one another and returns the lower edge of the last text.
// Each step down is a field height plus a gap, 36 + 10 = 46.
double CreditCard::addForm(engine::Group& block, double centerX, double top, double width) {
    auto& runtime = rt();
    // The height is 0.15 of the picture's width: a form 272 wide gives 190.4 by 28.56.
    auto cards = engine::Image::create(runtime.assets(), "assets/card_support.jpg", engine::Folder::Resource,
                                       width * 0.7, width * 0.7 * 0.15);
    cards->setPosition(centerX, top + cards->height() / 2);
    block.insert(cards);
    const double left = centerX - width / 2;
    double y = top + cards->height() + kGap;
    addEntry(block, "card_holder_name", dict("card_holder_name"), left, y, width, false);
    y += kFieldHeight + kGap;
    addEntry(block, "card_number", dict("card_number"), left, y, width, true);
    y += kFieldHeight + kGap;
    // Two halves and the gap between them fill the row: with a width of 272 each half is 131, and
    // 131 + 10 + 131 = 272.
    const double half = (width - kGap) / 2;
    addEntry(block, "expire_month", "MM", left, y, half, true);
    addEntry(block, "expire_year", "YYYY", left + half + kGap, y, half, true);
    y += kFieldHeight + kGap;
    addEntry(block, "cvc", "CVC", left, y, half, true);
    // Wrapped to the right half, so it stays beside the CVC field.
    auto explain = newText(dict("cvc_explain"), myapp.mainFont, 11, kHintGrey, engine::TextAlign::Left, half);
    explain->setAnchor(0, 0.5);
    explain->setPosition(left + half + kGap, y + kFieldHeight / 2);
    block.insert(explain);
    y += kFieldHeight + kGap;
    auto remember = newText(dict("you_can_remember_card"), myapp.mainFont, 12, myapp.dark2,
                            engine::TextAlign::Center, width);
    // Anchored at its top because the text wraps and its number of lines depends on the language.
    // The measured height then gives the form's lower edge.
    remember->setAnchor(0.5, 0);
    remember->setPosition(centerX, y);
    block.insert(remember);
    return y + remember->height();
}

// Shows `card`, so it needs a check that found a saved card. The result is top + 94: the row of
// 50, the gap of 10 and the delete button of 34.
double CreditCard::addSavedCard(engine::Group& block, double centerX, double top, double width) {
    auto& runtime = rt();
    const double rowH = 50, left = centerX - width / 2;
    block.insert(frame(centerX, top + rowH / 2, width, rowH));
    auto brand = engine::Image::create(runtime.assets(), brandPicture(textOf(card, "brand")),
                                       engine::Folder::Resource, 48, 30);
    brand->setPosition(left + 34, top + rowH / 2);
    brand->setTestName("card-brand");
    block.insert(brand);
    auto number = newText(maskedNumber(textOf(card, "last_digits")), myapp.numFont, 16, myapp.dark2,
                          engine::TextAlign::Left);
    number->setAnchor(0, 0.5);
    number->setPosition(left + 68, top + rowH / 2);
    block.insert(number);

    const double deleteH = 34;
    auto remove =
        engine::Button::create(runtime, {.id = "delete",
                                         .width = width,
                                         .height = deleteH,
                                         .shape = engine::ButtonShape::RoundedRect,
                                         .cornerRadius = 6,
                                         .fillColor = {kRed, {0.65f, 0.1f, 0.1f, 1}},
                                         .label = dict("delete_this_card"),
                                         .font = myapp.mainFontBold,
                                         .fontSize = 14,
                                         .labelColor = {{1, 1, 1, 1}, {1, 1, 1, 1}},
                                         .onRelease = [weak = weak_from_this()](const engine::ButtonEvent&) {
                                             // The release changes nothing here; it passes on to
                                             // confirmDelete, and does nothing when the object has
                                             // gone.
                                             if (auto self = weak.lock()) self->confirmDelete();
                                         }});
    remove->setPosition(centerX, top + rowH + kGap + deleteH / 2);
    block.insert(remove);
    return top + rowH + kGap + deleteH;
}

}  // namespace app
