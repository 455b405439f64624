// The machine registry over the simulated back-end's database. The back-end has no busy flag:
// a machine is busy while its latest cycle runs (start + period), so marking busy or available
// moves the end of that cycle.
#pragma once
#include "sim/machines/machine_registry.h"

namespace sim::backend {
class Database;
}

namespace sim::machines {

class BackendRegistry final : public MachineRegistry {
public:
    explicit BackendRegistry(backend::Database& db) : m_db(db) {}
    std::vector<MachineInfo> machines() override;
    std::optional<PaidCycle> currentCycle(int64_t assetId, int64_t transactionId, int64_t now) override;
    std::optional<PaidCycle> runningCycle(int64_t assetId, int64_t now) override;
    void markBusy(int64_t transactionId, int64_t until) override;
    void markAvailable(int64_t transactionId, int64_t at) override;
    std::string pushId(int64_t memberId) override;

private:
    backend::Database& m_db;
};

}  // namespace sim::machines
