// Controllers made from the registry's machine list.
#include "sim/machines/machines.h"

namespace sim::machines {

// Owns the controllers by asset id and passes fault switches and queries on to them. The
// constructor only stores what controllers will need, so no id is known until start() has run.
Machines::Machines(Clock& clock, realtime::RealtimeServer& server, MachineRegistry& registry,
                   PushSender sendPush)
    : m_clock(clock), m_server(server), m_registry(registry), m_sendPush(std::move(sendPush)) {}

void Machines::start() {
    for (MachineInfo& info : m_registry.machines()) {
        // The first entry for an asset id wins, and a repeated start() leaves existing controllers
        // and their cycles alone.
        if (m_controllers.count(info.assetId)) continue;
        // Copied out first, because info is moved into the controller before the map needs the
        // key.
        const int64_t assetId = info.assetId;
        auto controller =
            MachineController::create(m_clock, m_server, m_registry, std::move(info), m_sendPush);
        controller->start();
        m_controllers.emplace(assetId, std::move(controller));
    }
}

bool Machines::setFault(int64_t assetId, Fault fault, bool on) {
    auto found = m_controllers.find(assetId);
    if (found == m_controllers.end()) return false;
    found->second->setFault(fault, on);
    return true;
}

bool Machines::answers(int64_t assetId) const {
    auto found = m_controllers.find(assetId);
    return found != m_controllers.end() && !found->second->hasFault(Fault::Offline) &&
           !found->second->hasFault(Fault::NoPingAnswer);
}

}  // namespace sim::machines
