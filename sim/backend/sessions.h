// Member tokens: long random values handed out at sign-in. Only their digests are stored, so
// the database alone never lets anyone act as a member.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace sim::backend {

class Database;

// A new token for the member (within the caller's transaction); the member's oldest tokens
// beyond the last kMaxSessions are dropped.
std::string openSession(Database& db, int64_t memberId, int64_t now);
// Every token of the member stops working.
void closeSessions(Database& db, int64_t memberId);
std::optional<int64_t> memberOfToken(Database& db, const std::string& token);

inline constexpr int kMaxSessions = 20;

}  // namespace sim::backend
