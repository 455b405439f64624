// Numbers from the gateway's published test-card table.
#include "sim/gateway/test_cards.h"
#include <map>
#include <set>

namespace sim::gateway {

// Looks up card numbers in two fixed tables, one giving the failure code of a later charge and one
// marking numbers refused at token time. Both match the whole string, so the caller must pass bare
// digits without spaces. The tables share no number, and one found in neither is treated as good.
std::string chargeFailureOf(const std::string& digits) {
    static const std::map<std::string, std::string> failures = {
        {"4111111111140011", "insufficient_fund"},   {"5555551111110011", "insufficient_fund"},
        {"3530111111190011", "insufficient_fund"},   {"6250947000000014", "insufficient_fund"},
        {"4111111111130012", "stolen_or_lost_card"}, {"5555551111100012", "stolen_or_lost_card"},
        {"3530111111180012", "stolen_or_lost_card"}, {"6250947000000022", "stolen_or_lost_card"},
        {"4111111111120013", "failed_processing"},   {"5555551111190013", "failed_processing"},
        {"3530111111170013", "failed_processing"},   {"6250947000000030", "failed_processing"},
        {"377138160000009", "failed_processing"},    {"6447032400001111005", "failed_processing"},
        {"36021042111108", "failed_processing"},     {"4111111111110014", "payment_rejected"},
        {"5555551111180014", "payment_rejected"},    {"3530111111160014", "payment_rejected"},
    };
    // The 15-digit entry ending in 0009 gives "failed_processing"; an unlisted number gives an
    // empty string, meaning no failure.
    const auto it = failures.find(digits);
    return it == failures.end() ? std::string() : it->second;
}

bool refusedAsFraud(const std::string& digits) {
    static const std::set<std::string> fraud = {"4111111111190016", "5555551111160016", "3530111111140016"};
    return fraud.count(digits) > 0;
}

}  // namespace sim::gateway
