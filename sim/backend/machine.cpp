// Machine rows joined with their branch and their latest cycle.
#include "sim/backend/machine.h"
#include "sim/backend/money.h"

namespace sim::backend {

// Loads machines with their branch and latest cycle, and turns them into the record the app reads.
// Nothing stored says that a machine is busy: running() compares the cycle's end with the time
// passed in, and status() and machineRecord() build on that. A cycle started at 1000 with period
// 1800 runs through 2799 and is over at 2800. Pass the same now throughout one answer so that its
// fields agree.
bool Machine::running(int64_t now) const {
    return lastCycle && now < lastCycle->starttime + lastCycle->period;
}

// Out of service wins over a running cycle.
int Machine::status(int64_t now) const {
    if (outOfService) return kOffline;
    return running(now) ? kBusy : kAvailable;
}

// Only the value 1 switches the promotion on; any other number charges the normal price.
int64_t Machine::chargedPrice() const { return promotion == 1 ? promotionPrice : price; }

// Condition and order become part of the SQL text itself, so values from a call belong in params,
// with a question mark in the condition.
std::vector<Machine> findMachines(Database& db, const std::string& condition,
                                  const std::vector<Value>& params, const std::string& order) {
    // The LEFT JOIN keeps machines that have never been used. The subquery picks the highest id
    // that isn't refunded: with use 5 settled and use 9 refunded, the machine shows use 5. The
    // reads below go by column position, so a column added in the middle shifts all the later
    // numbers.
    auto rows = db.query(
        "SELECT m.id, m.record_id, m.asset_name, m.asset_type, m.branch_id, b.name, b.lat, b.long, "
        "m.price, m.promotion, m.promotion_price, m.out_of_service, m.period, m.device_brand, "
        "m.device_queencode, m.device_macaddress, m.qr_string, u.id, u.member_id, u.starttime, u.period "
        "FROM machines m JOIN branches b ON b.id = m.branch_id "
        "LEFT JOIN uses u ON u.id = (SELECT MAX(id) FROM uses WHERE machine_id = m.id AND state <> "
        "'refunded') "
        "WHERE " +
            condition + " ORDER BY " + order,
        params);
    std::vector<Machine> out;
    while (rows.step()) {
        Machine m;
        m.id = rows.integer(0);
        m.recordId = rows.text(1);
        m.assetName = rows.text(2);
        m.assetType = static_cast<int>(rows.integer(3));
        m.branchId = rows.integer(4);
        m.branchName = rows.text(5);
        m.branchLat = rows.real(6);
        m.branchLong = rows.real(7);
        m.price = rows.integer(8);
        m.promotion = static_cast<int>(rows.integer(9));
        m.promotionPrice = rows.integer(10);
        m.outOfService = rows.integer(11) != 0;
        m.period = rows.integer(12);
        m.deviceBrand = rows.text(13);
        m.deviceQueencode = rows.text(14);
        m.deviceMacaddress = rows.text(15);
        m.qrString = rows.text(16);
        // Column 17 is the use's id, NULL when the join found none. Without this test the NULLs
        // would read as zeros and make up a cycle.
        if (!rows.isNull(17)) {
            m.lastCycle = Cycle{rows.integer(17), rows.integer(18), rows.integer(19), rows.integer(20)};
        }
        out.push_back(std::move(m));
    }
    return out;
}

nlohmann::json machineRecord(const Machine& machine, int64_t now) {
    // While a cycle runs, the record carries that cycle's start and period; otherwise 0 and the
    // machine's usual period. An out-of-service machine can therefore report status 3 together
    // with a cycle's start time.
    const bool running = machine.running(now);
    return {
        {"id", machine.recordId},
        {"asset_id", machine.id},
        {"asset_name", machine.assetName},
        {"asset_type", machine.assetType},
        {"price", baht(machine.price)},
        {"as_asset_promotion", machine.promotion},
        {"as_asset_promotionprice", baht(machine.promotionPrice)},
        {"status", machine.status(now)},
        {"starttime", running ? machine.lastCycle->starttime : 0},
        {"period", running ? machine.lastCycle->period : machine.period},
        {"location", machine.branchName},
        {"branch_id", machine.branchId},
        {"device_brand", machine.deviceBrand},
        {"device_queencode", machine.deviceQueencode},
        {"device_macaddress", machine.deviceMacaddress},
        {"qr_string", machine.qrString},
    };
}

}  // namespace sim::backend
