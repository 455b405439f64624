// The gateway's card tokens: single-use identifiers standing for a checked card. The operator's
// back-end redeems a token once to keep the card on file; card numbers never leave the vault.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace sim::gateway {

struct Card {
    std::string id;     // "card_test_..." / "card_..."
    std::string brand;  // "Visa", "MasterCard", "JCB", ...
    std::string lastDigits;
    std::string name;
    int expirationMonth = 0;
    int expirationYear = 0;
    std::string fingerprint;    // the same for the same number
    std::string chargeFailure;  // the failure code a charge on this card ends in, "" for none
};

struct Token {
    std::string id;
    bool live = false;
    bool used = false;
    int64_t created = 0;
    Card card;
};

class Vault {
public:
    const Token& issue(Card card, bool live, int64_t now);
    const Token* find(const std::string& id) const;
    // The card of an unused token, marking it used; nullopt for an unknown or used token.
    std::optional<Card> redeem(const std::string& id);

private:
    std::map<std::string, Token> m_tokens;
};

}  // namespace sim::gateway
