// Machines with their branch and the cycle running on them, and the machine record the app
// reads. A machine's status is worked out from its cycle and the world's clock: 3 while out of
// service, 2 while a cycle runs (or a paid start waits for its controller), else 1. Refunded
// starts are no cycle.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>
#include "sim/backend/database.h"

namespace sim::backend {

inline constexpr int kAvailable = 1;
inline constexpr int kBusy = 2;
inline constexpr int kOffline = 3;

struct Cycle {
    int64_t transactionId = 0;
    int64_t memberId = 0;
    int64_t starttime = 0;
    int64_t period = 0;
};

struct Machine {
    int64_t id = 0;
    std::string recordId;
    std::string assetName;
    int assetType = 1;
    int64_t branchId = 0;
    std::string branchName;
    double branchLat = 0;
    double branchLong = 0;
    int64_t price = 0;  // satang
    int promotion = 0;
    int64_t promotionPrice = 0;
    bool outOfService = false;
    int64_t period = 0;  // seconds of one cycle
    std::string deviceBrand;
    std::string deviceQueencode;
    std::string deviceMacaddress;
    std::string qrString;
    std::optional<Cycle> lastCycle;  // the latest cycle started on it, running or not

    bool running(int64_t now) const;
    int status(int64_t now) const;
    int64_t chargedPrice() const;  // the promotion price while the promotion is on
};

// Machines matching an SQL condition over "m" (machines) and "b" (branches), in the order given.
std::vector<Machine> findMachines(Database& db, const std::string& condition,
                                  const std::vector<Value>& params,
                                  const std::string& order = "b.id, m.asset_name");

nlohmann::json machineRecord(const Machine& machine, int64_t now);

}  // namespace sim::backend
