// Refunds of starts no controller confirmed: each use moves from "pending" to "refunded" in the
// same transaction that gives its money back, so a refund happens once whoever sweeps first.
#include "sim/backend/refunds.h"
#include "sim/backend/database.h"

namespace sim::backend {

void refundUnconfirmed(Database& db, int64_t now) {
    const int64_t due = now - kStartConfirmSeconds;
    if (!db.scalar("SELECT 1 FROM uses WHERE state = 'pending' AND starttime <= ? LIMIT 1", {due})) return;
    Transaction tx(db);
    auto rows = db.query(
        "SELECT u.id, u.member_id, u.starttime, u.price, u.from_credit, u.from_bonus, m.asset_name "
        "FROM uses u JOIN machines m ON m.id = u.machine_id WHERE u.state = 'pending' AND u.starttime <= ?",
        {due});
    while (rows.step()) {
        const int64_t useId = rows.integer(0), memberId = rows.integer(1);
        if (db.run("UPDATE uses SET state = 'refunded' WHERE id = ? AND state = 'pending'", {useId}) != 1)
            continue;
        db.run("UPDATE members SET credit = credit + ?, bonus = bonus + ? WHERE id = ?",
               {rows.integer(4), rows.integer(5), memberId});
        db.run(
            "INSERT INTO account (member_id, type, issued, asset_name, amount, balance_credit, "
            "balance_bonus) "
            "SELECT id, ?, ?, ?, ?, credit, bonus FROM members WHERE id = ?",
            {kAccountRefund, rows.integer(2) + kStartConfirmSeconds, rows.text(6), rows.integer(3),
             memberId});
    }
    tx.commit();
}

}  // namespace sim::backend
