// The pages a payment's links lead to: the PromptPay QR picture, the counter barcode, and the
// card authorization page with "Confirm" and "Cancel" (and a one-time code box for the cards that
// ask for one), which leads to the return address only for a paid payment; a cancelled, refused
// or expired one leads to a result page instead.
#include <QStringList>
#include "sim/backend/barcode128.h"
#include "sim/backend/database.h"
#include "sim/backend/money.h"
#include "sim/backend/payment.h"
#include "sim/backend/qr_png.h"
#include "sim/backend/routes.h"
#include "sim/http/form.h"

namespace sim::backend {
namespace {

// Every page fits the app's popup (a phone's width, four fifths of its height) without scrolling:
// no outer margin to overflow it, compact headings, and controls in the page's own sans-serif
// (a browser gives buttons and inputs a face of their own otherwise).
QString page(const QString& title, const QString& body) {
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
               "<title>%1</title><style>"
               "*{box-sizing:border-box}"
               "html,body{margin:0}"
               "body{font-family:sans-serif;font-size:16px;line-height:1.4;padding:16px;color:#222;"
               "overflow-wrap:anywhere}"
               "h1{font-size:22px;line-height:1.25;margin:0 0 12px}p{margin:0 0 12px}"
               "button,input{font:inherit}"
               "input{width:100%;margin-top:4px;padding:8px;border:1px solid #BBB;border-radius:6px}"
               "form{display:flex;flex-wrap:wrap;gap:12px}form p{flex:1 0 100%;margin:0}"
               "button{flex:1 1 0;min-width:0;font-size:18px;font-weight:bold;padding:12px 8px;border:0;"
               "border-radius:8px}"
               ".ok{background:#1DC246;color:#fff}.no{background:#AF222D;color:#fff}</style></head>"
               "<body><h1>%1</h1>%2</body></html>")
        .arg(title.toHtmlEscaped(), body);
}

QString bahtText(int64_t satang) { return QString::fromStdString(baht(satang).dump()) + " THB"; }

// The one-time code the simulated bank accepts (shown on its page, as test pages do).
constexpr const char* kTestOneTimeCode = "123456";

struct CardOnFile {
    QString label;  // "Visa •••• 4242"
    std::string chargeFailure;
    bool asksForCode = false;
};

// JCB cards stand for the cards whose bank asks for a one-time code on the page.
CardOnFile cardOnFile(Database& db, int64_t memberId) {
    auto row =
        db.query("SELECT brand, last_digits, charge_failure FROM cards WHERE member_id = ?", {memberId});
    if (!row.step()) return {};
    return {QString::fromStdString(row.text(0) + " \u2022\u2022\u2022\u2022 " + row.text(1)), row.text(2),
            row.text(0) == "JCB"};
}

// A page left pending past the payment's lifetime expires: it never credits.
bool expire(Context& ctx, const Payment& payment) {
    if (payment.state != "pending" || ctx.now() < paymentExpiry(payment)) return false;
    settlePayment(ctx, payment.ref, "failed", "expired");  // recorded as expired, nothing credited
    return true;
}

http::Reply authorizationPage(Context& ctx, const Payment& payment, const QString& problem = {}) {
    if (payment.state != "pending") {
        return http::Reply::html(page("Payment " + QString::fromStdString(payment.state),
                                      "<p>This payment is no longer waiting for authorization.</p>"));
    }
    const CardOnFile card = cardOnFile(ctx.db, payment.memberId);
    const QString code =
        card.asksForCode
            ? QStringLiteral(
                  "<p><label>One-time code sent to your phone (test code %1)<br>"
                  "<input name=\"otp\" inputmode=\"numeric\" autocomplete=\"one-time-code\"></label></p>")
                  .arg(QString::fromLatin1(kTestOneTimeCode))
            : QString();
    const QString warning = problem.isEmpty() ? QString() : "<p><b>" + problem.toHtmlEscaped() + "</b></p>";
    return http::Reply::html(
        page(
            "Authorize payment",
            QStringLiteral("<p>Frothly wallet top-up: <b>%1</b></p><p>Card: %2</p>%3"
                           "<form method=\"post\">%4<button class=\"ok\" name=\"decision\" value=\"confirm\">"
                           "Confirm</button><button class=\"no\" name=\"decision\" value=\"cancel\">"
                           "Cancel</button></form>")
                .arg(bahtText(payment.amount), card.label.toHtmlEscaped(), warning, code)),
        problem.isEmpty() ? 200 : 400);
}

// Where the page leads as the payment now stands: the return address only for a paid payment,
// so an app that waits for that exact address never takes a refusal for a success.
http::Reply leadOn(Context& ctx, const std::string& ref) {
    const Payment payment = *findPayment(ctx.db, ref);
    return http::Reply::redirect(
        QString::fromStdString(paymentPage(ctx, payment, payment.state == "paid" ? "complete" : "result")));
}

http::Reply decide(Context& ctx, const Payment& payment, const http::Request& request) {
    if (payment.state != "pending" || expire(ctx, payment)) return leadOn(ctx, payment.ref);
    const auto form = http::parseForm(request.body);
    auto value = [&](const char* name) { return form && form->count(name) ? form->at(name) : std::string(); };
    const std::string decision = value("decision");
    if (decision != "confirm" && decision != "cancel") {
        return authorizationPage(ctx, payment, "Please choose Confirm or Cancel.");
    }
    if (decision == "cancel") {
        settlePayment(ctx, payment.ref, "declined");
        return leadOn(ctx, payment.ref);
    }
    const CardOnFile card = cardOnFile(ctx.db, payment.memberId);
    if (card.asksForCode && value("otp") != kTestOneTimeCode) {
        return authorizationPage(ctx, payment, "The one-time code is not right. Please try again.");
    }
    settlePayment(ctx, payment.ref, card.chargeFailure.empty() ? "paid" : "failed", card.chargeFailure);
    return leadOn(ctx, payment.ref);
}

http::Reply resultPage(Context& ctx, const Payment& payment) {
    if (payment.state == "paid") {
        return http::Reply::html(page(
            "Payment complete", "<p>" + bahtText(payment.amount) + " has been added to your wallet.</p>"));
    }
    if (payment.state == "pending") {
        return http::Reply::html(
            page("Payment pending", "<p>This payment is still waiting for authorization.</p>"));
    }
    const QString reason = payment.failure.empty()
                               ? QString()
                               : " (" + QString::fromStdString(payment.failure).toHtmlEscaped() + ")";
    return http::Reply::html(
        page("Payment not completed", "<p>The payment was " + QString::fromStdString(payment.state) + reason +
                                          ". Nothing was charged. Please close this page.</p>"));
}

http::Reply cardPage(Context& ctx, const Payment& payment, const QString& what,
                     const http::Request& request) {
    const bool post = request.method == "POST";
    if (what == "authorize") {
        if (post) return decide(ctx, payment, request);
        if (expire(ctx, payment)) return leadOn(ctx, payment.ref);
        return authorizationPage(ctx, payment);
    }
    if (post) return http::Reply::plain("Only GET is accepted here.", 405);
    // The return address shows only a paid payment; any other state is led to its result.
    if (what == "complete")
        return payment.state == "paid" ? resultPage(ctx, payment) : leadOn(ctx, payment.ref);
    if (what == "result") return resultPage(ctx, payment);
    return http::Reply::plain("Not found", 404);
}

}  // namespace

http::Reply servePaymentPage(Context& ctx, const http::Request& request, const QString& path) {
    const QStringList parts = path.split('/');
    const auto payment = parts.size() == 2 ? findPayment(ctx.db, parts[0].toStdString()) : std::nullopt;
    if (!payment) return http::Reply::plain("Not found", 404);
    const QString& what = parts[1];
    if (request.method == "POST" && payment->method != kCard)
        return http::Reply::plain("Only GET is accepted here.", 405);
    if (what == "qr.png" && payment->method == kPromptPay) return http::Reply::png(qrPng(payment->qrPayload));
    if (what == "barcode.png" && payment->method == kCounter) {
        return http::Reply::png(code128Png(payment->barcode));
    }
    if (payment->method == kCard) return cardPage(ctx, *payment, what, request);
    return http::Reply::plain("Not found", 404);
}

}  // namespace sim::backend
