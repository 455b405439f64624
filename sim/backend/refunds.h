// Money held for a start: "washstart" takes it as a pending use, the machine's controller settles
// it by reporting the cycle running, and a use no controller confirms in time is refunded.
#pragma once
#include <cstdint>

namespace sim::backend {

class Database;

// How long a paid start waits for its controller's confirmation, in seconds of the world's clock.
inline constexpr int64_t kStartConfirmSeconds = 120;
// The account history's line type of a refund (1 is a top-up, 2 a machine use).
inline constexpr int kAccountRefund = 3;

// Refunds every pending use paid kStartConfirmSeconds or more before `now`, each in full and
// once, with a refund line in the member's history. Runs before every call, so nothing reads a
// wallet or a machine that owes a refund.
void refundUnconfirmed(Database& db, int64_t now);

}  // namespace sim::backend
