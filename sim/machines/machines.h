// Every machine of the back-end with its controller, and the operator's fault controls.
#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "sim/machines/machine_controller.h"

namespace sim::machines {

class Machines {
public:
    Machines(Clock& clock, realtime::RealtimeServer& server, MachineRegistry& registry,
             PushSender sendPush = {});
    // One controller per machine the registry lists, each listening on its channel.
    void start();
    // False when no machine has that asset id.
    bool setFault(int64_t assetId, Fault fault, bool on);
    // Whether the machine has a controller that answers: not offline, not deaf to pings.
    bool answers(int64_t assetId) const;
    const std::map<int64_t, std::shared_ptr<MachineController>>& controllers() const { return m_controllers; }

private:
    Clock& m_clock;
    realtime::RealtimeServer& m_server;
    MachineRegistry& m_registry;
    PushSender m_sendPush;
    std::map<int64_t, std::shared_ptr<MachineController>> m_controllers;  // by asset id
};

}  // namespace sim::machines
