// Token requests in, token or error objects out, with the gateway's HTTP statuses: 401 for a
// wrong key, 400 for a refused card or an unreadable request, 404 for an unknown token.
#include "sim/gateway/gateway.h"
#include <QDateTime>
#include <QTimeZone>
#include <nlohmann/json.hpp>
#include "sim/faults/fault_switch.h"
#include "sim/gateway/card_check.h"
#include "sim/http/form.h"
#include "sim/http/http_server.h"
#include "sim/util/secrets.h"
#include "sim/world/clock.h"

namespace sim::gateway {
namespace {

using nlohmann::json;

// Answers the token calls of a card gateway. A request enters through the server made in start(),
// meets the fault switch if its path is exactly "/tokens", and reaches handle(), which checks
// path, key and method in that order before it reads a card. A new token goes into m_vault, and
// tokenObject() writes it out, as it does for a later lookup. Refusals share the body built by
// error().
http::Reply error(int status, const std::string& code, const std::string& message) {
    const json body = {{"object", "error"},
                       {"location", "https://www.omise.co/api-errors#" + code},
                       {"code", code},
                       {"message", message}};
    return http::Reply::json(body.dump(), status);
}

// Whole seconds in UTC, so the text ends in "Z": 0 gives "1970-01-01T00:00:00Z".
std::string isoTime(int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(Qt::ISODate).toStdString();
}

// The card has no time of its own, so both created_at fields come from the token. The card's
// chargeFailure is left out of the reply.
json tokenObject(const Token& token) {
    const Card& c = token.card;
    return {{"object", "token"},
            {"id", token.id},
            {"livemode", token.live},
            {"location", "/tokens/" + token.id},
            {"used", token.used},
            {"charge_status", "unknown"},
            {"created_at", isoTime(token.created)},
            {"card",
             {{"object", "card"},
              {"id", c.id},
              {"livemode", token.live},
              {"location", nullptr},
              {"deleted", false},
              {"country", "th"},
              {"financing", "credit"},
              {"bank", "Bank of the Unbanked"},
              {"brand", c.brand},
              {"fingerprint", c.fingerprint},
              {"first_digits", nullptr},
              {"last_digits", c.lastDigits},
              {"name", c.name},
              {"expiration_month", c.expirationMonth},
              {"expiration_year", c.expirationYear},
              {"security_code_check", true},
              {"created_at", isoTime(token.created)}}}};
}

// The public key from "Basic base64(key:)" or "Basic base64(key)".
std::string publicKeyOf(const http::Request& request) {
    const QByteArray header = request.header("Authorization").trimmed();
    // A missing header or another scheme yields an empty key, which handle() answers with 401. The
    // prefix is matched with its case, and mid(6) below skips its six characters.
    if (!header.startsWith("Basic ")) return {};
    const QByteArray decoded = QByteArray::fromBase64(header.mid(6).trimmed());
    // indexOf() gives -1 without a colon, and then the whole text is the key; "abc:" and "abc"
    // both give "abc".
    return decoded.left(decoded.indexOf(':') < 0 ? decoded.size() : decoded.indexOf(':')).toStdString();
}

// The card fields from a form body (card[name]=...) or a JSON body ({"card": {...}}).
std::optional<CardInput> cardInput(const http::Request& request) {
    // Only the start is compared, so a type followed by "; charset=utf-8" still counts as JSON.
    if (request.header("Content-Type").toLower().startsWith("application/json")) {
        // The false turns off parse exceptions: broken JSON comes back as a discarded value, fails
        // is_object() below and ends as a 400.
        const json body = json::parse(request.body.toStdString(), nullptr, false);
        if (!body.is_object() || !body.contains("card") || !body["card"].is_object()) return std::nullopt;
        const json& card = body["card"];
        auto get = [&](const char* name) {
            if (!card.contains(name)) return std::string();
            // Values that are not strings are taken as their JSON text, so a month sent as 12
            // reads the same as "12".
            return card[name].is_string() ? card[name].get<std::string>() : card[name].dump();
        };
        return CardInput{get("name"), get("number"), get("expiration_month"), get("expiration_year"),
                         get("security_code")};
    }
    const auto form = http::parseForm(request.body);
    if (!form) return std::nullopt;
    auto get = [&](const char* name) {
        const auto it = form->find(std::string("card[") + name + "]");
        // An absent field becomes an empty string, as in the JSON branch, and is left for
        // checkCard() to judge.
        return it == form->end() ? std::string() : it->second;
    };
    return CardInput{get("name"), get("number"), get("expiration_month"), get("expiration_year"),
                     get("security_code")};
}

http::Reply homePage() {
    return http::Reply::html(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Card gateway</title></head><body>"
        "<h1>Card gateway (simulated)</h1><p>Secure card payments for Frothly. This stand-in accepts "
        "the published test cards.</p></body></html>");
}

}  // namespace

Gateway::Gateway(Clock& clock, GatewayKeys keys) : m_clock(clock), m_keys(std::move(keys)) {}

Gateway::~Gateway() = default;

http::Reply Gateway::handle(const http::Request& request) {
    // The home page is answered before the key check, so it needs no authorization.
    if (request.path == "/" && request.method == "GET") return homePage();
    const bool tokens = request.path == "/tokens";
    const bool oneToken = request.path.startsWith("/tokens/");
    if (!tokens && !oneToken)
        return error(404, "not_found", "path " + request.path.toStdString() + " was not found");

    const std::string key = publicKeyOf(request);
    // The key that matches decides the mode: live is tried first, and the test key is compared
    // only when that fails. An empty key is refused before either comparison can accept it.
    const bool live = !key.empty() && sameSecret(key, m_keys.publicKeyLive);
    if (!live && (key.empty() || !sameSecret(key, m_keys.publicKeyTest))) {
        return error(401, "authentication_failure", "authentication failed");
    }
    // A single token can only be read with GET, and the "/tokens" path only takes POST.
    if (request.method != (oneToken ? "GET" : "POST"))
        return error(405, "method_not_allowed", "method not allowed");
    if (oneToken) {
        // Eight is the length of "/tokens/"; the rest of the path is the id.
        const std::string id = request.path.mid(8).toStdString();
        const Token* token = m_vault.find(id);
        // A token of the other mode gets the same 404 as an unknown one, so a test key cannot tell
        // that a live token exists.
        if (!token || token->live != live) return error(404, "not_found", "token " + id + " was not found");
        return http::Reply::json(tokenObject(*token).dump());
    }
    const auto input = cardInput(request);
    if (!input) return error(400, "bad_request", "the request could not be read");

    // Expiry months are judged in the card holder's (Bangkok) calendar.
    const QDateTime now =
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(m_clock.wallSeconds()), QTimeZone(7 * 3600));
    // With the seven-hour offset, 31 January 18:00 UTC is already 1 February 01:00 here, so a card
    // that expired in January is judged against February.
    const CardCheck check = checkCard(*input, now.date().year(), now.date().month());
    // Problems are answered first, as check.card is filled only for acceptable details and must
    // not reach issue() otherwise.
    if (!check.problems.empty()) return error(400, "invalid_card", joinSentence(check.problems));
    if (check.fraud) return error(400, "failed_fraud_check", "card was marked as fraudulent");
    // The time zone does not matter here: toSecsSinceEpoch() returns the same instant that m_clock
    // gave.
    return http::Reply::json(tokenObject(m_vault.issue(check.card, live, now.toSecsSinceEpoch())).dump());
}

bool Gateway::start(quint16 port, quint16 tlsPort, const tls::CertifiedKey& identity, QString* errorText) {
    m_server =
        std::make_unique<http::Server>([this](const http::Request& request, http::Responder responder) {
            // Captures request by reference, so it may only run while this call lasts.
            auto answer = [&](http::Responder r) { r.send(handle(request)); };
            // Lookups of one token and the home page bypass the faults. m_faults is read on each
            // request, so setFaults() also takes effect after start().
            if (!m_faults || request.path != "/tokens") return answer(std::move(responder));
            m_faults->serve(faults::Service::Gateway, "tokens", std::move(responder), answer);
        });
    const bool plain = m_server->listenLoopback(port) != 0;
    // TLS is tried only once the plain port is bound, which lets the message name the port that
    // failed.
    if (!plain || !m_server->listenLoopbackTls(tlsPort, identity)) {
        if (errorText)
            *errorText = QString("the gateway cannot listen on port %1").arg(plain ? tlsPort : port);
        // Destroying the server also closes a plain port that was already bound, and port()
        // returns to 0.
        m_server.reset();
        return false;
    }
    return true;
}

quint16 Gateway::port() const { return m_server ? m_server->port() : 0; }

quint16 Gateway::tlsPort() const { return m_server ? m_server->tlsPort() : 0; }

}  // namespace sim::gateway
