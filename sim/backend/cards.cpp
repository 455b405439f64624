// The member's card on file at the gateway: one customer per member with at most one card.
#include "sim/backend/database.h"
#include "sim/backend/endpoints.h"
#include "sim/gateway/vault.h"
#include "sim/util/random_text.h"

namespace sim::backend {
namespace {

// An empty cardId means the customer exists but has no card: removing a card blanks its columns
// and keeps the row.
struct CardRow {
    std::string customerId;
    std::string cardId;
    std::string brand;
    std::string lastDigits;
};

// nullopt means the member has no customer yet, which differs from a row whose card was removed.
std::optional<CardRow> cardRow(Database& db, int64_t memberId) {
    auto row = db.query("SELECT customer_id, card_id, brand, last_digits FROM cards WHERE member_id = ?",
                        {memberId});
    if (!row.step()) return std::nullopt;
    return CardRow{row.text(0), row.text(1), row.text(2), row.text(3)};
}

// Redeems the gateway token sent as omisetoken and keeps its card as the customer's only card.
json attachCard(Call& call, const std::string& customerId) {
    // Redeemed before anything is written, so a refused token leaves the card already on file
    // untouched.
    auto card = call.ctx.vault.redeem(call.text("omisetoken"));
    if (!card) refuse(Text::TokenRefused);
    // Every card column is written anew, so no charge_failure of an earlier card lingers. The new
    // one is stored but left out of the answer.
    call.ctx.db.run(
        "INSERT OR REPLACE INTO cards (member_id, customer_id, card_id, brand, last_digits, "
        "charge_failure) VALUES (?, ?, ?, ?, ?, ?)",
        {call.member().id, customerId, card->id, card->brand, card->lastDigits, card->chargeFailure});
    return call.success(Text::CardSaved, json::array({{{"customer_id", customerId},
                                                       {"card_id", card->id},
                                                       {"brand", card->brand},
                                                       {"last_digits", card->lastDigits}}}));
}

}  // namespace

// Three outcomes: no customer gives an empty list; a customer without a card gives one entry with
// card_id "0" and blank brand and digits; otherwise the entry carries the stored card.
json checkUserOmise(Call& call) {
    const auto row = cardRow(call.ctx.db, call.member().id);
    json list = json::array();
    if (row) {
        const bool hasCard = !row->cardId.empty();
        list.push_back({{"customer_id", row->customerId},
                        {"card_id", hasCard ? row->cardId : "0"},
                        {"brand", row->brand},
                        {"last_digits", row->lastDigits}});
    }
    return call.success(Text::Done, list);
}

// After deleteCardOmise the row is still there, so adding a card again reuses the same customer id
// instead of drawing a new one.
json createCustomerOmise(Call& call) {
    const auto existing = cardRow(call.ctx.db, call.member().id);
    // A member who already has a customer keeps it; the new card replaces the old one.
    return attachCard(call, existing ? existing->customerId : "cust_test_" + randomText(19, kLowerAlnum));
}

// Needs a customer, not a card: it also succeeds after the card was removed.
json updateCardOmise(Call& call) {
    const auto existing = cardRow(call.ctx.db, call.member().id);
    if (!existing) refuse(Text::NoCustomer);
    return attachCard(call, existing->customerId);
}

json deleteCardOmise(Call& call) {
    const auto existing = cardRow(call.ctx.db, call.member().id);
    // A second removal in a row ends here, since the first left cardId empty.
    if (!existing || existing->cardId.empty()) refuse(Text::NoCard);
    // Blanks the columns instead of deleting the row, which would lose the customer id that later
    // calls reuse.
    call.ctx.db.run(
        "UPDATE cards SET card_id = '', brand = '', last_digits = '', charge_failure = '' "
        "WHERE member_id = ?",
        {call.member().id});
    return call.success(Text::CardRemoved, json::array());
}

}  // namespace sim::backend
