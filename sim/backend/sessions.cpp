// Session rows keyed by the token's digest.
#include "sim/backend/sessions.h"
#include "sim/backend/database.h"
#include "sim/util/random_text.h"
#include "sim/util/secrets.h"

namespace sim::backend {

// Issues, checks and ends member tokens. openSession returns the plain token but stores its
// digest, and memberOfToken digests what it is given to find the row again, so a lost token cannot
// be read back from the table.
std::string openSession(Database& db, int64_t memberId, int64_t now) {
    const std::string token = randomText(48, kAlnum);
    db.run("DELETE FROM sessions WHERE member_id = ? AND created <= ?", {memberId, now - kSessionSeconds});
    db.run("INSERT INTO sessions (token_hash, member_id, created) VALUES (?, ?, ?)",
           {digest(token), memberId, now});
    // Runs after the insert so that the new row, having the highest rowid, counts among those
    // kept.
    db.run(
        "DELETE FROM sessions WHERE member_id = ? AND rowid NOT IN "
        "(SELECT rowid FROM sessions WHERE member_id = ? ORDER BY rowid DESC LIMIT ?)",
        {memberId, memberId, int64_t{kMaxSessions}});
    return token;
}

int closeSessions(Database& db, int64_t memberId) {
    return db.run("DELETE FROM sessions WHERE member_id = ?", {memberId});
}

std::optional<int64_t> memberOfToken(Database& db, const std::string& token, int64_t now) {
    if (token.empty()) return std::nullopt;
    // Complements the `<=` in openSession: a token aged exactly 2,592,000 seconds is already
    // expired in both.
    return db.scalar("SELECT member_id FROM sessions WHERE token_hash = ? AND created > ?",
                     {digest(token), now - kSessionSeconds});
}

}  // namespace sim::backend
