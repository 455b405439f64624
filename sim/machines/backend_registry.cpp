// Reading machines and cycles ("uses") from the back-end's tables, and moving a cycle's end.
#include "sim/machines/backend_registry.h"

#include "sim/backend/database.h"
#include "sim/backend/machine.h"

namespace sim::machines {
namespace {

constexpr const char* kCycleColumns = "SELECT id, member_id, starttime, period FROM uses ";

std::optional<PaidCycle> cycleOf(backend::Statement& row) {
    if (!row.step()) return std::nullopt;
    return PaidCycle{row.integer(0), row.integer(1), row.integer(2), row.integer(3)};
}

}  // namespace

std::vector<MachineInfo> BackendRegistry::machines() {
    std::vector<MachineInfo> out;
    for (const backend::Machine& m : backend::findMachines(m_db, "1", {}, "m.id")) {
        out.push_back({m.id, m.assetName, m.assetType,
                       m.deviceBrand + "." + m.deviceQueencode + "." + m.deviceMacaddress, m.deviceMacaddress});
    }
    return out;
}

std::optional<PaidCycle> BackendRegistry::currentCycle(int64_t assetId, int64_t transactionId, int64_t now) {
    auto row = m_db.query(std::string(kCycleColumns) +
                              "WHERE id = ? AND machine_id = ? AND starttime <= ? AND starttime + period > ?",
                          {transactionId, assetId, now, now});
    return cycleOf(row);
}

std::optional<PaidCycle> BackendRegistry::runningCycle(int64_t assetId, int64_t now) {
    auto row = m_db.query(std::string(kCycleColumns) +
                              "WHERE machine_id = ? AND starttime <= ? AND starttime + period > ? "
                              "ORDER BY id DESC LIMIT 1",
                          {assetId, now, now});
    return cycleOf(row);
}

void BackendRegistry::markBusy(int64_t transactionId, int64_t until) {
    m_db.run("UPDATE uses SET period = MAX(period, ? - starttime) WHERE id = ?", {until, transactionId});
}

void BackendRegistry::markAvailable(int64_t transactionId, int64_t at) {
    m_db.run("UPDATE uses SET period = MAX(0, MIN(period, ? - starttime)) WHERE id = ?", {at, transactionId});
}

std::string BackendRegistry::pushId(int64_t memberId) {
    auto row = m_db.query("SELECT pushid FROM members WHERE id = ?", {memberId});
    return row.step() ? row.text(0) : std::string();
}

}  // namespace sim::machines
