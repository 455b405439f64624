// The pages a payment's links lead to: the PromptPay QR picture, the counter barcode, and the
// card authorization page with "Authorize" and "Decline", which ends at the return address.
// A declined or failed charge returns with a status query, so an app that waits for the exact
// return address does not take it for a completed payment.
#include "sim/backend/barcode128.h"
#include "sim/backend/database.h"
#include "sim/backend/money.h"
#include "sim/backend/payment.h"
#include "sim/backend/qr_png.h"
#include "sim/backend/routes.h"
#include "sim/http/form.h"
#include <QStringList>

namespace sim::backend {
namespace {

QString page(const QString& title, const QString& body) {
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               "<title>%1</title><style>body{font-family:sans-serif;margin:24px;color:#222}"
               "button{font-size:18px;padding:12px 28px;margin:8px;border:0;border-radius:8px}"
               ".ok{background:#1DC246;color:#fff}.no{background:#AF222D;color:#fff}</style></head>"
               "<body><h1>%1</h1>%2</body></html>")
        .arg(title.toHtmlEscaped(), body);
}

QString bahtText(int64_t satang) {
    return QString::fromStdString(baht(satang).dump()) + " THB";
}

struct CardOnFile {
    QString label;  // "Visa •••• 4242"
    std::string chargeFailure;
};

CardOnFile cardOnFile(Database& db, int64_t memberId) {
    auto row = db.query("SELECT brand, last_digits, charge_failure FROM cards WHERE member_id = ?", {memberId});
    if (!row.step()) return {};
    return {QString::fromStdString(row.text(0) + " \u2022\u2022\u2022\u2022 " + row.text(1)), row.text(2)};
}

http::Reply authorizationPage(Context& ctx, const Payment& payment) {
    if (payment.state != "pending") {
        return http::Reply::html(page("Payment " + QString::fromStdString(payment.state),
                                      "<p>This payment is no longer waiting for authorization.</p>"));
    }
    const CardOnFile card = cardOnFile(ctx.db, payment.memberId);
    return http::Reply::html(page(
        "Authorize payment",
        QStringLiteral("<p>Frothly wallet top-up: <b>%1</b></p><p>Card: %2</p>"
                       "<form method=\"post\"><button class=\"ok\" name=\"decision\" value=\"authorize\">"
                       "Authorize</button><button class=\"no\" name=\"decision\" value=\"decline\">"
                       "Decline</button></form>")
            .arg(bahtText(payment.amount), card.label.toHtmlEscaped())));
}

// Back to the return address as the payment now stands: a decision posted after the payment
// was settled changes nothing and never reads as a success it was not.
http::Reply returnTo(Context& ctx, const std::string& ref) {
    const Payment payment = *findPayment(ctx.db, ref);
    const std::string back = paymentPage(ctx, payment, "complete");
    if (payment.state == "paid") return http::Reply::redirect(QString::fromStdString(back));
    return http::Reply::redirect(QString::fromStdString(back + "?status=" + payment.state));
}

http::Reply decide(Context& ctx, const Payment& payment, const http::Request& request) {
    const auto form = http::parseForm(request.body);
    const std::string decision = form && form->count("decision") ? form->at("decision") : "";
    if (decision != "authorize" && decision != "decline") {
        return http::Reply::html(page("Authorize payment", "<p>Please choose Authorize or Decline.</p>"), 400);
    }
    const std::string failure = cardOnFile(ctx.db, payment.memberId).chargeFailure;
    if (decision == "decline") settlePayment(ctx, payment.ref, "declined");
    else if (!failure.empty()) settlePayment(ctx, payment.ref, "failed", failure);
    else settlePayment(ctx, payment.ref, "paid");
    return returnTo(ctx, payment.ref);
}

http::Reply returnPage(Context& ctx, const std::string& ref) {
    const Payment payment = *findPayment(ctx.db, ref);
    if (payment.state == "paid") {
        return http::Reply::html(page("Payment complete", "<p>" + bahtText(payment.amount) +
                                                              " has been added to your wallet.</p>"));
    }
    if (payment.state == "pending") {
        return http::Reply::html(page("Payment pending", "<p>This payment is still waiting for authorization.</p>"));
    }
    const QString reason = payment.failure.empty() ? QString() :
        " (" + QString::fromStdString(payment.failure).toHtmlEscaped() + ")";
    return http::Reply::html(page("Payment not completed",
                                  "<p>The payment was " + QString::fromStdString(payment.state) + reason +
                                      ". Nothing was charged. Please close this page.</p>"));
}

}  // namespace

http::Reply servePaymentPage(Context& ctx, const http::Request& request, const QString& path) {
    const QStringList parts = path.split('/');
    const auto payment = parts.size() == 2 ? findPayment(ctx.db, parts[0].toStdString()) : std::nullopt;
    if (!payment) return http::Reply::plain("Not found", 404);
    const QString& what = parts[1];
    const bool post = request.method == "POST";
    if (post && what != "authorize") return http::Reply::plain("Only GET is accepted here.", 405);
    if (what == "qr.png" && payment->method == kPromptPay) return http::Reply::png(qrPng(payment->qrPayload));
    if (what == "barcode.png" && payment->method == kCounter) {
        return http::Reply::png(code128Png(payment->barcode));
    }
    if (payment->method == kCard) {
        if (what == "authorize") return post ? decide(ctx, *payment, request) : authorizationPage(ctx, *payment);
        if (what == "complete") return returnPage(ctx, payment->ref);
    }
    return http::Reply::plain("Not found", 404);
}

}  // namespace sim::backend
