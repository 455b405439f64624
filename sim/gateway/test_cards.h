// The gateway's test cards that succeed in tokenizing but whose charge fails, and the ones it
// refuses at once as fraudulent. Every other valid number charges successfully.
#pragma once
#include <string>

namespace sim::gateway {

// The failure code of a charge on this number ("insufficient_fund", ...), "" when it succeeds.
std::string chargeFailureOf(const std::string& digits);
// True for the numbers the gateway marks as fraudulent at token time.
bool refusedAsFraud(const std::string& digits);

}  // namespace sim::gateway
