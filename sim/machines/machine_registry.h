// What the machine controllers need from the operator's back-end: its machines, the cycles it
// has sold on them, a member's push id, and where they report the cycles they run.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim::machines {

struct MachineInfo {
    int64_t assetId = 0;
    std::string assetName;
    int assetType = 1;    // 2 is a dryer
    std::string channel;  // device_brand "." device_queencode "." device_macaddress
    std::string mac;      // device_macaddress
};

// A cycle the back-end sold ("washstart"), in seconds of the world's clock.
struct PaidCycle {
    int64_t transactionId = 0;
    int64_t memberId = 0;
    int64_t starttime = 0;  // when it was paid
    int64_t period = 0;     // seconds paid for
};

class MachineRegistry {
public:
    virtual ~MachineRegistry() = default;
    virtual std::vector<MachineInfo> machines() = 0;
    // The cycle of this transaction when it was sold for this machine and, by the back-end's
    // books, is still running at `now`.
    virtual std::optional<PaidCycle> currentCycle(int64_t assetId, int64_t transactionId, int64_t now) = 0;
    // The cycle running on the machine at `now`, whatever its transaction (a world that starts
    // again finds its machines mid-cycle).
    virtual std::optional<PaidCycle> runningCycle(int64_t assetId, int64_t now) = 0;
    // Tells the back-end the paid cycle runs until `until` (the first report confirms the start,
    // which settles the payment), or that it ended at `at`.
    virtual void reportRunning(int64_t assetId, int64_t transactionId, int64_t until) = 0;
    virtual void reportFinished(int64_t assetId, int64_t transactionId, int64_t at) = 0;
    // The push id the member's app last reported; empty when none.
    virtual std::string pushId(int64_t memberId) = 0;
};

}  // namespace sim::machines
