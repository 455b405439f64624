// The token request to the card gateway and the handling of its end.
#include "class/omise.h"

#include "class/myapp.h"
#include "engine/http.h"
#include "engine/natives.h"
#include "engine/runtime.h"
#include "lib_console.h"
#include "lib_runtime.h"
#include "lib_util_text.h"

namespace app::omise {

namespace {

// Set by configure and read at call time by publicKey and token, so configure has to run before
// the first token request. The references that settings and publicKey return point into this
// object, and a later configure changes what they show.
GatewaySettings g_settings;

// Card record field -> gateway form field.
constexpr std::pair<const char*, const char*> kFields[] = {
    {"card_holder_name", "card[name]"},       {"card_number", "card[number]"},
    {"cvc", "card[security_code]"},           {"expire_month", "card[expiration_month]"},
    {"expire_year", "card[expiration_year]"},
};

// A field that is missing or null, or a card that is no object, gives an empty text. Text is
// returned without JSON quotes, and a number in its JSON form, so an expire_month of 7 becomes
// "7".
std::string fieldText(const json& card, const char* name) {
    if (!card.is_object()) return {};
    auto it = card.find(name);
    if (it == card.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void networkFailure() {
    auto& natives = rt().natives();
    natives.setActivityIndicator(false);
    natives.showAlert("Error", "Cannot connect to server, Please check your internet connection.", {"OK"});
}

}  // namespace

void configure(GatewaySettings settings) { g_settings = std::move(settings); }

const GatewaySettings& settings() { return g_settings; }

// Any build mode other than exactly "dev" selects the live key.
const std::string& publicKey() {
    return myapp.buildMode == "dev" ? g_settings.publicKeyTest : g_settings.publicKeyLive;
}

std::string tokenBody(const json& card) {
    std::string body;
    // Names and values are both encoded, since the brackets in "card[name]" and any "&" or "=" a
    // member types would otherwise break the form.
    for (const auto& [from, to] : kFields)
        body += urlEncode(to) + "=" + urlEncode(fieldText(card, from)) + "&";
    return body;
}

Request token(const json& card, TokenCallback callback) {
    engine::HttpRequest request;
    request.method = "POST";
    request.url = g_settings.tokenHost + "/tokens";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                       {"Accept-Language", "en-US"},
                       {"Authorization", "Basic " + base64Encode(publicKey())}};
    request.body = tokenBody(card);
    request.timeoutMs = engine::kPlatformTimeoutMs;  // none of its own
    // The card fields are named, never shown.
    console().print("Call URI = " + request.url +
                    " POST Authorization: *** card[name], card[number], "
                    "card[security_code], card[expiration_month], card[expiration_year]: ***");
    auto cb = callback ? std::move(callback) : TokenCallback([](const json&) {});
    return trackRequest(http().request(std::move(request), [cb](const engine::HttpResponse& r) {
        switch (r.outcome) {
            case engine::HttpOutcome::NetworkError:
            case engine::HttpOutcome::Timeout:
            case engine::HttpOutcome::Cancelled:
                networkFailure();
                return;
            case engine::HttpOutcome::Answered:
                break;
        }
        rt().natives().setActivityIndicator(false);
        json answer = json::parse(r.body, nullptr, false);
        cb(answer.is_discarded() ? json() : answer);
    }));
}

}  // namespace app::omise
