// `omise`: the card details a member typed go straight to the card gateway's token endpoint, and
// the gateway's answer comes back to the caller. Only the token's id goes on to the back-end; card
// data never reaches the console.
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "requests.h"

namespace app::omise {

using json = nlohmann::json;

// The gateway as configured: its token host ("/tokens" is added), the public keys of the two
// build modes, and its public web site.
struct GatewaySettings {
    std::string tokenHost, publicKeyLive, publicKeyTest, website;
};
void configure(GatewaySettings settings);
const GatewaySettings& settings();

// The public key of the build mode: the test key in "dev", the live key otherwise.
const std::string& publicKey();

// The form body of a card record: the five card fields, each pair followed by "&".
std::string tokenBody(const json& card);

// The decoded gateway answer, or null when its body is not JSON.
using TokenCallback = std::function<void(const json& answer)>;

// Sends the card record (`card_holder_name`, `card_number`, `cvc`, `expire_month`,
// `expire_year`). A network failure turns the activity indicator off and shows the "Error"
// alert without calling back; any answer, whatever its status, turns it off and calls back.
Request token(const json& card, TokenCallback callback);

}  // namespace app::omise
