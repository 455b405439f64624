// Slows down guessing at sign-in and at password resets: after kMaxFailures failures within
// kFailureWindowSeconds for one key (a member, a typed username or an e-mail address), the key
// is refused for kLockSeconds, whatever it brings; then it gets kMaxFailures tries again.
// Kept in memory only: the counts matter for minutes, and a restart of the world, which only
// its operator can cause, forgetting them costs at most one more round of tries.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sim::backend {

inline constexpr int kMaxFailures = 5;
inline constexpr int64_t kFailureWindowSeconds = 10 * 60;
inline constexpr int64_t kLockSeconds = 5 * 60;

class SignInLimits {
public:
    // Seconds the key is still refused at `now`; 0 when it may try.
    int64_t lockedFor(const std::string& key, int64_t now) const;
    void recordFailure(const std::string& key, int64_t now);
    // A success: the key starts from no failures.
    void clear(const std::string& key) { m_keys.erase(key); }

private:
    struct Attempts {
        std::vector<int64_t> failures;  // times within the window, oldest first
        int64_t lockedUntil = 0;
    };
    void forgetSettled(int64_t now);

    std::unordered_map<std::string, Attempts> m_keys;
    int64_t m_settledAt = 0;  // when forgetSettled last looked through every key
};

// A typed username or e-mail address as a key: ASCII letters folded to lower case, the way the
// member lookup compares them.
std::string foldedKey(const std::string& typed);

}  // namespace sim::backend
