// The gateway's checks of the card details in a token request: number (digits, length, Luhn,
// brand by prefix), expiry (a real month, not in the past), name and security code. Problems are
// worded as the gateway words them and joined into one sentence.
#pragma once
#include <string>
#include <vector>
#include "sim/gateway/vault.h"

namespace sim::gateway {

struct CardInput {
    std::string name;
    std::string number;
    std::string expirationMonth;
    std::string expirationYear;
    std::string securityCode;
};

struct CardCheck {
    std::vector<std::string> problems;  // empty when the card details are acceptable
    bool fraud = false;                 // a test number the gateway refuses as fraudulent
    Card card;                          // filled when acceptable, with its charge outcome
};

// now: the year and month of the world's clock.
CardCheck checkCard(const CardInput& input, int nowYear, int nowMonth);

// "Visa", "MasterCard", "JCB", "American Express", "Diners Club", "Discover", "UnionPay", or ""
std::string brandOf(const std::string& digits);
bool passesLuhn(const std::string& digits);

// "a", "a and b", "a, b, and c"
std::string joinSentence(const std::vector<std::string>& parts);

}  // namespace sim::gateway
