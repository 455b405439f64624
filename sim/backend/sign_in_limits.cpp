// Failure times per key, and the keys that are refused for a while.
#include "sim/backend/sign_in_limits.h"
#include <algorithm>

namespace sim::backend {

int64_t SignInLimits::lockedFor(const std::string& key, int64_t now) const {
    const auto it = m_keys.find(key);
    return it == m_keys.end() ? 0 : std::max<int64_t>(0, it->second.lockedUntil - now);
}

void SignInLimits::recordFailure(const std::string& key, int64_t now) {
    forgetSettled(now);
    Attempts& attempts = m_keys[key];
    std::erase_if(attempts.failures, [now](int64_t at) { return at <= now - kFailureWindowSeconds; });
    attempts.failures.push_back(now);
    if (static_cast<int>(attempts.failures.size()) < kMaxFailures) return;
    attempts.lockedUntil = now + kLockSeconds;
    attempts.failures.clear();
}

// Drops keys with no failure left in the window and no lock, once a minute at most, so that a
// stream of made-up usernames holds memory for eleven minutes at most and costs no scan per try.
void SignInLimits::forgetSettled(int64_t now) {
    constexpr int64_t kEverySeconds = 60;
    if (now < m_settledAt + kEverySeconds) return;
    m_settledAt = now;
    std::erase_if(m_keys, [now](const auto& entry) {
        const Attempts& a = entry.second;
        return a.lockedUntil <= now &&
               (a.failures.empty() || a.failures.back() <= now - kFailureWindowSeconds);
    });
}

std::string foldedKey(const std::string& typed) {
    std::string key = typed;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    return key;
}

}  // namespace sim::backend
