// The operator's side of the world, for demos and tests: list payments, mark a PromptPay or
// counter payment paid (as the bank's or counter's notice would: once, and only while it has not
// expired), read the sent e-mails, and revoke a member's tokens (a lost phone).
// Guarded by the operator's own key: every app carries the API's key, and with it anyone could
// read the temporary passwords mailed out or mark their own top-up paid.
#include <QStringList>
#include "sim/backend/database.h"
#include "sim/backend/member.h"
#include "sim/backend/money.h"
#include "sim/backend/outbox.h"
#include "sim/backend/payment.h"
#include "sim/backend/routes.h"
#include "sim/backend/sessions.h"
#include "sim/util/bangkok_time.h"
#include "sim/util/secrets.h"

namespace sim::backend {
namespace {

using nlohmann::json;

http::Reply fail(const std::string& message, int status) {
    return jsonReply({{"Status", "fail"}, {"Message", message}}, status);
}

json paymentRecord(const Payment& p) {
    json record = {{"ref", p.ref},
                   {"member_id", p.memberId},
                   {"paymenttype", p.method},
                   {"amount", baht(p.amount)},
                   {"state", p.state},
                   {"created", bangkokTime(p.created)},
                   {"expires", bangkokTime(paymentExpiry(p))}};
    if (!p.qrPayload.empty()) record["qr_payload"] = p.qrPayload;
    if (!p.barcode.empty()) record["textbarcode"] = p.barcode;
    if (!p.failure.empty()) record["failure"] = p.failure;
    return record;
}

http::Reply listPayments(Context& ctx) {
    auto rows = ctx.db.query("SELECT ref FROM payments ORDER BY id DESC");
    json list = json::array();
    while (rows.step()) list.push_back(paymentRecord(*findPayment(ctx.db, rows.text(0))));
    return jsonReply({{"Status", "success"}, {"ResultValues", list}});
}

http::Reply markPaid(Context& ctx, const std::string& ref) {
    const auto payment = findPayment(ctx.db, ref);
    if (!payment) return fail("Unknown payment " + ref, 404);
    if (payment->method == kCard) return fail("Card payments are settled on their authorization page", 409);
    const bool credited = settlePayment(ctx, ref, "paid");
    const Payment now = *findPayment(ctx.db, ref);
    const char* message = credited ? "Payment marked paid; the wallet was credited."
                          : now.failure == "expired"
                              ? "The payment has expired; nothing was credited."
                              : "The payment was already settled; nothing was credited.";
    return jsonReply({{"Status", "success"},
                      {"Message", message},
                      {"credited", credited},
                      {"ResultValues", paymentRecord(now)}});
}

http::Reply listMail(const Context& ctx) {
    json list = json::array();
    for (const Mail& mail : ctx.outbox.mails()) {
        list.push_back({{"to", mail.to},
                        {"subject", mail.subject},
                        {"body", mail.body},
                        {"sent", bangkokTime(mail.sent)}});
    }
    return jsonReply({{"Status", "success"}, {"ResultValues", list}});
}

// Every device of the member is signed out at its next request.
http::Reply revokeTokens(Context& ctx, const std::string& login) {
    const auto member = findMemberByLogin(ctx.db, login);
    if (!member) return fail("Unknown member " + login, 404);
    const int revoked = closeSessions(ctx.db, member->id);
    return jsonReply({{"Status", "success"},
                      {"Message", "Every token of " + member->username + " was revoked."},
                      {"revoked", revoked}});
}

}  // namespace

http::Reply serveOperator(Context& ctx, const http::Request& request, const QString& path) {
    if (ctx.config.operatorKey.empty() ||
        !sameSecret(request.header("Authorization").toStdString(), ctx.config.operatorKey)) {
        return fail("Access denied: the operator key is not valid.", 401);
    }
    const QStringList parts = path.split('/');
    if (path == "payments" && request.method == "GET") return listPayments(ctx);
    if (parts.size() == 3 && parts[0] == "payments" && parts[2] == "paid" && request.method == "POST") {
        return markPaid(ctx, parts[1].toStdString());
    }
    if (path == "mail" && request.method == "GET") return listMail(ctx);
    if (parts.size() == 3 && parts[0] == "members" && parts[2] == "revoke" && request.method == "POST") {
        return revokeTokens(ctx, parts[1].toStdString());
    }
    if (ctx.operatorExtension)
        if (auto reply = ctx.operatorExtension(request, path)) return *reply;
    return fail("Unknown operator endpoint " + path.toStdString(), 404);
}

}  // namespace sim::backend
