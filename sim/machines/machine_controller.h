// One machine's controller: it listens on the machine's channel, answers pings, takes a start
// that the back-end sold for this machine, runs the cycle on the world's clock and reports
// every change on the channel, repeating its state while a cycle runs. Each state message carries the
// machine's whole state, so the channel's newest stored message tells a newcomer everything.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/machines/faults.h"
#include "sim/machines/machine_registry.h"
#include "sim/realtime/realtime_server.h"

namespace sim {
class Clock;
}

namespace sim::machines {

// Sends a push notification to a device (by its push id) with a text and additional data.
using PushSender =
    std::function<void(const std::string& pushId, const std::string& text, const nlohmann::json& data)>;

class MachineController : public std::enable_shared_from_this<MachineController> {
public:
    enum class Phase { Idle, Starting, Running, Stopped, Finished };

    static std::shared_ptr<MachineController> create(Clock& clock, realtime::RealtimeServer& server,
                                                     MachineRegistry& registry, MachineInfo info,
                                                     PushSender sendPush);
    // Listens on the channel and takes up a cycle the back-end still has running.
    void start();
    void setFault(Fault fault, bool on);
    bool hasFault(Fault fault) const { return m_faults.count(fault) > 0; }
    const MachineInfo& info() const { return m_info; }
    Phase phase() const { return m_phase; }

private:
    MachineController(Clock& clock, realtime::RealtimeServer& server, MachineRegistry& registry,
                      MachineInfo info, PushSender sendPush);

    struct Cycle {
        PaidCycle paid;
        int64_t starttime = 0;  // when it began running
        int64_t ranBefore = 0;  // seconds run before the current stretch
        int64_t since = 0;      // when the current stretch began
    };

    void onMessage(const realtime::StoredMessage& stored);
    void accept(const nlohmann::json& transactionId);
    void beginRunning();
    void planRest();
    // Repeats the running state every half minute while the plan stands.
    void heartbeat();
    void stopForFaults();
    void resume();
    void finish();
    void setIdle();

    int64_t counter() const;
    nlohmann::json snapshot() const;
    // The whole state with `fields` over it.
    void publish(const nlohmann::json& fields = nlohmann::json::object());
    // Runs fn after ms unless the plan changed in between (a stop, a resume, a new cycle, idle).
    void step(int64_t ms, std::function<void()> fn);
    // Runs fn after ms while the controller lives.
    void later(int64_t ms, std::function<void()> fn);
    int64_t now() const;  // whole seconds of the world's clock

    Clock& m_clock;
    realtime::RealtimeServer& m_server;
    MachineRegistry& m_registry;
    const MachineInfo m_info;
    const std::string m_uuid;  // what it publishes as
    PushSender m_sendPush;
    std::shared_ptr<const realtime::RealtimeServer::Listener> m_listening;
    std::set<Fault> m_faults;
    Phase m_phase = Phase::Idle;
    std::string m_door = "open", m_lock = "unlock", m_power = "off";
    std::optional<Cycle> m_cycle;
    std::string m_stoppedBy;  // "pause" or "powerfail" while Stopped
    uint64_t m_plan = 0;
    std::optional<int64_t> m_lastTransaction;  // a transaction runs once
};

}  // namespace sim::machines
