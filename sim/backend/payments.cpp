// Payment methods, top-up requests and the account history.
#include <algorithm>
#include <array>
#include <cstdio>
#include "sim/backend/database.h"
#include "sim/backend/endpoints.h"
#include "sim/backend/money.h"
#include "sim/backend/payment.h"
#include "sim/backend/refunds.h"
#include "sim/backend/thai_qr.h"
#include "sim/util/bangkok_time.h"
#include "sim/util/random_text.h"

namespace sim::backend {
namespace {

// Serves the app's top-up side: the list of payment methods, the creation of a payment and the
// member's account history. requestPayment checks the request, writes a pending row with the codes
// its method needs, and answers with links to that payment's pages. No wallet is credited here;
// that happens in settlePayment, so a payment created here stays pending until it is settled.
// Amounts arrive and are checked in baht but are stored in satang.
constexpr std::array<int64_t, 5> kAmounts = {50, 100, 200, 500, 1000};
constexpr int64_t kCardMinimum = 100;

// Anything but PromptPay and card reads as a counter payment, so a new method needs its own case
// here.
Text methodText(int method) {
    switch (method) {
        case kPromptPay:
            return Text::TopupPromptPay;
        case kCard:
            return Text::TopupCard;
        default:
            return Text::TopupCounter;
    }
}

// The width is a minimum: 42 at width 12 gives "000000000042", while a longer number is printed in
// full, not cut. The buffer holds any 64-bit value at the widths used here.
std::string zeroPadded(int64_t value, int width) {
    char out[32];
    std::snprintf(out, sizeof out, "%0*lld", width, static_cast<long long>(value));
    return out;
}

// The bill references a bank or counter reads: Ref1 numbers the payment, Ref2 the member.
struct BillRefs {
    std::string ref1;
    std::string ref2;
};

// Payment 42 of member 7 gives "000000000042" and "00000007".
BillRefs billRefs(int64_t paymentId, int64_t memberId) {
    return {zeroPadded(paymentId, 12), zeroPadded(memberId, 8)};
}

}  // namespace

json paymentList(Call& call) {
    json list = json::array();
    for (int method : {kPromptPay, kCard, kCounter}) {
        // The minimum is in baht: 100 for a card, 50 for the other two.
        list.push_back({{"paymenttype", method},
                        {"name", say(methodText(method), call.lang)},
                        {"min_amount", method == kCard ? kCardMinimum : kAmounts.front()}});
    }
    return call.success(Text::Done, list);
}

json requestPayment(Call& call) {
    const int64_t amountBaht = call.integer("amount");
    const int64_t method = call.integer("paymenttype");
    if (method != kPromptPay && method != kCard && method != kCounter) refuse(Text::UnknownPaymentType);
    // Only the exact listed amounts pass, compared in baht before the conversion below.
    if (std::find(kAmounts.begin(), kAmounts.end(), amountBaht) == kAmounts.end()) {
        refuse(Text::AmountNotAllowed);
    }
    // In effect this turns away 50 baht, the one listed amount under the card minimum.
    if (method == kCard && amountBaht < kCardMinimum) refuse(Text::CardMinimum);
    Database& db = call.ctx.db;
    const int64_t memberId = call.member().id;
    // A card row with an empty card_id does not count as a card on file.
    if (method == kCard &&
        !db.scalar("SELECT 1 FROM cards WHERE member_id = ? AND card_id <> ''", {memberId})) {
        refuse(Text::NoCardOnFile);
    }

    const int64_t satang = amountBaht * kSatangPerBaht;
    // The row must exist before its codes can be built, since ref1 is the row's own id. Insert and
    // update share one transaction, so no payment is committed without its codes.
    Transaction tx(db);
    const std::string ref = randomText(24, kLowerAlnum);
    db.run(
        "INSERT INTO payments (ref, member_id, method, amount, state, created) "
        "VALUES (?, ?, ?, ?, 'pending', ?)",
        {ref, memberId, method, satang, call.ctx.now()});
    // Read the id before any other insert on this connection, or it would name another row.
    const BillRefs refs = billRefs(db.lastInsertId(), memberId);
    const std::string& biller = call.ctx.config.billerId;
    const std::string qr =
        method == kPromptPay ? billPaymentPayload(biller, refs.ref1, refs.ref2, satang, ref) : "";
    // Four fields parted by carriage returns, the amount in satang: payment 42 of member 7 for 100
    // baht ends in 000000000042, 00000007 and 10000.
    const std::string barcode = method == kCounter ? "|" + biller + "\r" + refs.ref1 + "\r" + refs.ref2 +
                                                         "\r" + std::to_string(satang)
                                                   : "";
    db.run("UPDATE payments SET qr_payload = ?, barcode = ? WHERE ref = ?", {qr, barcode, ref});
    // Read back inside the transaction; the row was just inserted under this ref, so the result is
    // used without a check.
    const Payment payment = *findPayment(db, ref);
    tx.commit();

    json record = {{"ref", ref},
                   {"paymenttype", method},
                   {"amount", amountBaht},
                   {"ref1", refs.ref1},
                   {"ref2", refs.ref2}};
    switch (method) {
        case kPromptPay:
            record["link"] = paymentPage(call.ctx, payment, "qr.png");
            break;
        case kCounter:
            record["link"] = paymentPage(call.ctx, payment, "barcode.png");
            record["textbarcode"] = barcode;
            break;
        // Only a card gets here, as the method was checked above. The "complete" page is the
        // address the app waits for, and it shows a result only once the payment is paid.
        default:
            record["link"] = paymentPage(call.ctx, payment, "authorize");
            record["linkpostback"] = paymentPage(call.ctx, payment, "complete");
            break;
    }
    return call.success(Text::PaymentCreated, record);
}

json accountList(Call& call) {
    auto rows = call.ctx.db.query(
        "SELECT id, type, issued, method, asset_name, amount, balance_credit, balance_bonus "
        "FROM account WHERE member_id = ? ORDER BY issued DESC, id DESC",
        {call.member().id});
    json list = json::array();
    while (rows.step()) {
        // The type decides which columns matter: method is read only for a top-up, asset_name for
        // the others. A use of ARI001 reads "No.ARI001".
        const int type = static_cast<int>(rows.integer(1));
        // A machine use names its machine after a three-byte mark, which the app leaves out.
        const std::string detail = type == 1 ? say(methodText(static_cast<int>(rows.integer(3))), call.lang)
                                   : type == kAccountRefund ? say(Text::Refund, call.lang, rows.text(4))
                                   : type == 2              ? "No." + rows.text(4)
                                                            : rows.text(4);
        list.push_back({{"mb_account_id", rows.integer(0)},
                        {"mb_account_type", type},
                        {"mb_account_issuedate", bangkokTime(rows.integer(2))},
                        {"mb_account_detail", detail},
                        {"mb_account_totalamount", baht(rows.integer(5))},
                        {"mb_account_balancecredit", baht(rows.integer(6))},
                        {"mb_account_balancebonus", baht(rows.integer(7))}});
    }
    return call.success(Text::Done, list);
}

}  // namespace sim::backend
