// Payment rows and their settlement in one transaction.
#include "sim/backend/payment.h"
#include "sim/backend/context.h"
#include "sim/backend/database.h"
#include "sim/backend/money.h"

namespace sim::backend {

// Looks up payments by ref, settles pending ones and builds the addresses of their pages.
// settlePayment moves a row out of "pending", credits the wallet and writes the account entry in
// one transaction, and sends the push message once that is committed. An unknown ref gives nullopt
// here and false there.
std::optional<Payment> findPayment(Database& db, const std::string& ref) {
    auto row = db.query(
        "SELECT id, ref, member_id, method, amount, state, created, qr_payload, barcode, "
        "failure FROM payments WHERE ref = ?",
        {ref});
    if (!row.step()) return std::nullopt;
    // Filled by position, so the SELECT's column order must match the order of Payment's fields.
    return Payment{row.integer(0), row.text(1), row.integer(2), static_cast<int>(row.integer(3)),
                   row.integer(4), row.text(5), row.integer(6), row.text(7),
                   row.text(8),    row.text(9)};
}

namespace {

// A member's device learns of the money as the bank's or counter's notice arrives.
void notifyCredited(Context& ctx, const Payment& payment) {
    if (!ctx.sendPush || (payment.method != kPromptPay && payment.method != kCounter)) return;
    auto row = ctx.db.query("SELECT pushid FROM members WHERE id = ?", {payment.memberId});
    if (!row.step() || row.text(0).empty()) return;
    // 10000 satang reads "100" and 5050 reads "50.5".
    ctx.sendPush(row.text(0), "Your top-up of " + baht(payment.amount).dump() + " THB has arrived.",
                 {{"update", 3}, {"payment", payment.ref}});
}

}  // namespace

int64_t paymentExpiry(const Payment& payment) { return payment.created + kPaymentLifetimeSeconds; }

bool settlePayment(Context& ctx, const std::string& ref, const std::string& state,
                   const std::string& failure) {
    Database& db = ctx.db;
    Transaction tx(db);
    const auto payment = findPayment(db, ref);
    // Tested inside the transaction; a repeated notice finds the state changed and credits
    // nothing.
    if (!payment || payment->state != "pending") return false;
    // The last second is excluded. Expiry overrides the state asked for, and needs its own commit
    // to be kept although the result is false.
    if (ctx.now() >= paymentExpiry(*payment)) {
        db.run("UPDATE payments SET state = 'failed', settled = ?, failure = 'expired' WHERE id = ?",
               {ctx.now(), payment->id});
        tx.commit();
        return false;
    }
    db.run("UPDATE payments SET state = ?, settled = ?, failure = ? WHERE id = ?",
           {state, ctx.now(), failure, payment->id});
    if (state == "paid") {
        db.run("UPDATE members SET credit = credit + ? WHERE id = ?", {payment->amount, payment->memberId});
        // Runs after the credit update, so the entry holds the new balance: 3000 plus 5000 is
        // recorded as 8000.
        db.run(
            "INSERT INTO account (member_id, type, issued, method, amount, balance_credit, balance_bonus) "
            "SELECT id, 1, ?, ?, ?, credit, bonus FROM members WHERE id = ?",
            {ctx.now(), int64_t{payment->method}, payment->amount, payment->memberId});
    }
    tx.commit();
    // After the commit, so no device hears of money that was not stored.
    if (state == "paid") notifyCredited(ctx, *payment);
    return true;
}

std::string paymentPage(const Context& ctx, const Payment& payment, const std::string& page) {
    return (payment.method == kCard ? ctx.cardPagesBase : ctx.apiBase) + "payment/" + payment.ref + "/" +
           page;
}

}  // namespace sim::backend
