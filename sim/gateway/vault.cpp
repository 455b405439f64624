// Tokens kept in memory: they are single-use and short-lived, as the real vault's are.
#include "sim/gateway/vault.h"
#include "sim/util/random_text.h"

namespace sim::gateway {

// Issues, looks up and redeems tokens held in one map keyed by id. Entries are never erased, and
// std::map does not move them, so the references and pointers handed out last as long as the
// vault.
const Token& Vault::issue(Card card, bool live, int64_t now) {
    const std::string prefix = live ? "" : "test_";
    card.id = "card_" + prefix + randomText(19, kLowerAlnum);
    Token token{"tokn_" + prefix + randomText(19, kLowerAlnum), live, false, now, std::move(card)};
    return m_tokens.emplace(token.id, token).first->second;
}

const Token* Vault::find(const std::string& id) const {
    const auto it = m_tokens.find(id);
    return it == m_tokens.end() ? nullptr : &it->second;
}

std::optional<Card> Vault::redeem(const std::string& id) {
    const auto it = m_tokens.find(id);
    if (it == m_tokens.end() || it->second.used) return std::nullopt;
    // The entry stays in the map, so find() still returns it, now marked used.
    it->second.used = true;
    return it->second.card;
}

}  // namespace sim::gateway
