// The card block's road: the first empty field, the gateway token, attaching the card to the
// member, the charge and its authorization popup; and removing the card on file.
#include "class/creditcard.h"

#include "class/member_fields.h"
#include "class/myapp.h"
#include "class/omise.h"
#include "engine/natives.h"
#include "engine/runtime.h"
#include "engine/text_field.h"
#include "lib_api.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_format.h"
#include "view/sign_in_answer.h"

namespace app {

namespace {

// Takes a payment by card as a chain of requests, where each answer starts the next step. Paying
// with a new card collects the form, trades it for a token, attaches the token to the member and
// then charges; paying with a card on file goes straight to the charge. A successful charge opens
// the authorization popup, whose result reaches the screen through the paid callback. Removing the
// card is a separate road: a question, a request, then the reload callback. The callbacks hold the
// block weakly, so an answer that comes after it is gone changes nothing in it.
void indicator(bool on) { rt().natives().setActivityIndicator(on); }

json memberId() { return {{"mem_id", memberIdAndType()["mem_id"]}}; }

}  // namespace

void CreditCard::pay() {
    // With a card on file the form's entries play no part, so nothing is validated or tokenized.
    if (!new_card) {
        charge();
        return;
    }
    json newCard = json::object();
    for (const auto& entry : m_entries) {
        // An entry without a field counts as empty, so it stops the payment just as a blank one
        // does.
        const std::string text = entry.field ? entry.field->text() : std::string();
        if (text.empty()) {
            rt().natives().showAlert(dict("warning"), dict("please_fill_data") + dict(entry.name) + ".",
                                     {dict("ok")});
            // Only the first empty field in the order of `m_entries` is named, and no request has
            // been sent at this point.
            return;
        }
        newCard[entry.name] = text;
    }
    indicator(true);
    tokenize(newCard);
}

void CreditCard::tokenize(const json& newCard) {
    m_requests.add(omise::token(newCard, [weak = weak_from_this()](const json& answer) {
        auto self = weak.lock();
        if (!self || !answer.is_object()) return;
        const std::string object = textOf(answer, "object");
        if (object == "token") self->attach(textOf(answer, "id"));
        else if (object == "error")
            rt().natives().showAlert(dict("fail"), textOf(answer, "message"), {dict("ok")});
    }));
}

void CreditCard::attach(const std::string& tokenId) {
    json params = memberId();
    params["omisetoken"] = tokenId;
    auto done = [weak = weak_from_this()](const json& answer) {
        indicator(false);
        auto self = weak.lock();
        if (self && hasStatus(answer, "success")) self->charge();
    };
    // The indicator stays on from the token request until the card is attached.
    indicator(true);
    // `update` picks the call: true replaces the card of a member who has one, false creates the
    // customer. Both take the same parameters and end in the same `done`, which charges only after
    // a success.
    m_requests.add(update ? api::updateCard(params, done) : api::omiseCreateCustomer(params, done));
}

void CreditCard::charge() {
    indicator(true);
    json params = memberIdAndType();
    params["amount"] = numberText(m_data.price);
    params["paymenttype"] = m_data.typeId;
    m_requests.add(api::reqPayment(params, [weak = weak_from_this()](const json& answer) {
        indicator(false);
        auto self = weak.lock();
        if (!self || !hasStatus(answer, "success")) return;
        // One record, whether the back-end sends it bare or as a list of one.
        json record = answer.value("ResultValues", json());
        // A list of several records gives its first one. An empty list becomes null, fails the
        // object test below and ends the payment without a popup.
        if (record.is_array()) record = record.empty() ? json() : record.front();
        if (!record.is_object()) return;
        self->openAuthorization(textOf(record, "link"), textOf(record, "linkpostback"));
    }));
}

void CreditCard::openAuthorization(const std::string& link, const std::string& postback) {
    // Native entries float above drawn content: out of sight while the popup is open.
    for (const auto& entry : m_entries)
        if (entry.field) entry.field->setVisible(false);
    rt().natives().setKeyboardFocus(nullptr);
    // The popup is held by the block, so its callback takes the block weakly; a strong capture
    // could make the two keep each other alive.
    m_authorization = CardAuthorization::open(link, postback, [weak = weak_from_this()](bool paid) {
        auto self = weak.lock();
        if (self && self->m_paid) self->m_paid(paid);
    });
}

void CreditCard::confirmDelete() {
    rt().natives().showAlert(dict("alert"), dict("confirm_delete_card"), {dict("yes"), dict("cancel")},
                             [weak = weak_from_this()](int button) {
                                 auto self = weak.lock();
                                 // Button 1 is "yes"; any other value leaves the card on file.
                                 if (self && button == 1) self->deleteCard();
                             });
}

void CreditCard::deleteCard() {
    indicator(true);
    m_requests.add(api::deleteCard(memberId(), [weak = weak_from_this()](const json& answer) {
        indicator(false);
        auto self = weak.lock();
        if (!self || !hasStatus(answer, "success")) return;
        rt().natives().showAlert(dict("success"), dict("your_card_has_been_removed"), {dict("ok")});
        self->new_card = true;
        // Runs from a copy, so the function being executed survives even if the reload replaces
        // the block's own callback.
        auto reload = self->m_reload;
        if (reload) reload();
    }));
}

}  // namespace app
