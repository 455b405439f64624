// The machine registry of the world's own back-end: machines and sold cycles read from its
// database, cycle reports sent to its "machinereport" endpoint over loopback HTTP with the
// back-end key, as any other client of the back-end reaches it.
#pragma once
#include <QNetworkAccessManager>
#include <string>

#include "sim/machines/machine_registry.h"

namespace sim::backend {
class Database;
}

namespace sim::machines {

class BackendRegistry final : public MachineRegistry {
public:
    // `apiBase` ends in "/apis/"; `authKey` is the back-end key.
    BackendRegistry(backend::Database& db, std::string apiBase, std::string authKey);
    std::vector<MachineInfo> machines() override;
    std::optional<PaidCycle> currentCycle(int64_t assetId, int64_t transactionId, int64_t now) override;
    std::optional<PaidCycle> runningCycle(int64_t assetId, int64_t now) override;
    void reportRunning(int64_t assetId, int64_t transactionId, int64_t until) override;
    void reportFinished(int64_t assetId, int64_t transactionId, int64_t at) override;
    std::string pushId(int64_t memberId) override;

private:
    void report(int64_t assetId, int64_t transactionId, const char* event, int64_t time);

    backend::Database& m_db;
    const std::string m_reportUrl;
    const std::string m_authKey;
    QNetworkAccessManager m_network;
};

}  // namespace sim::machines
