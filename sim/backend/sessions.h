// Member tokens: long random values handed out at sign-in, good for kSessionSeconds on the
// world's clock. Only their digests are stored, so the database alone never lets anyone act as
// a member.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace sim::backend {

class Database;

inline constexpr int kMaxSessions = 20;
inline constexpr int64_t kSessionSeconds = 30 * 24 * 3600;

// A new token for the member (within the caller's transaction); the member's expired tokens and
// the oldest beyond the last kMaxSessions are dropped.
std::string openSession(Database& db, int64_t memberId, int64_t now);
// Every token of the member stops working; how many there were.
int closeSessions(Database& db, int64_t memberId);
// The member of a token that has not expired at `now`.
std::optional<int64_t> memberOfToken(Database& db, const std::string& token, int64_t now);

}  // namespace sim::backend
