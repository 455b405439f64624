// The cycle of one machine: acknowledgement, door, lock, power, running, finished, door open,
// with the injected faults bending it.
#include "sim/machines/machine_controller.h"

#include <charconv>
#include <cmath>

#include "sim/world/clock.h"

namespace sim::machines {
namespace {

using nlohmann::json;

constexpr int64_t kReactionMs = 300;     // from a command to the machine's answer
constexpr int64_t kStepMs = 1000;        // between the steps of starting and ending a cycle
constexpr int64_t kStoppedGraceS = 600;  // a stopped machine stays busy this long past its end
constexpr int64_t kHeartbeatMs = 30000;  // a running machine repeats its state this often

bool isDryer(const MachineInfo& info) { return info.assetType == 2; }

const json* field(const json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

bool namesMachine(const json* mac, const MachineInfo& info) {
    return mac && mac->is_string() && mac->get<std::string>() == info.mac;
}

// A transaction id as the back-end issues it: a whole number, or its digits as text.
std::optional<int64_t> transactionNumber(const json& id) {
    if (id.is_number_integer()) return id.get<int64_t>();
    if (!id.is_string()) return std::nullopt;
    const auto& text = id.get_ref<const std::string&>();
    int64_t number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace

std::shared_ptr<MachineController> MachineController::create(Clock& clock, realtime::RealtimeServer& server,
                                                             MachineRegistry& registry, MachineInfo info,
                                                             PushSender sendPush) {
    return std::shared_ptr<MachineController>(
        new MachineController(clock, server, registry, std::move(info), std::move(sendPush)));
}

MachineController::MachineController(Clock& clock, realtime::RealtimeServer& server,
                                     MachineRegistry& registry, MachineInfo info, PushSender sendPush)
    : m_clock(clock),
      m_server(server),
      m_registry(registry),
      m_info(std::move(info)),
      m_uuid("machine-" + m_info.mac),
      m_sendPush(std::move(sendPush)) {}

void MachineController::start() {
    m_listening =
        m_server.watch(m_info.channel, [weak = weak_from_this()](const realtime::StoredMessage& stored) {
            if (auto self = weak.lock()) self->onMessage(stored);
        });
    const auto running = m_registry.runningCycle(m_info.assetId, now());
    if (!running) return publish();
    m_lastTransaction = running->transactionId;
    m_cycle = Cycle{*running, running->starttime, now() - running->starttime, now()};
    m_phase = Phase::Running;
    m_door = "close";
    m_lock = "lock";
    m_power = "on";
    publish();
    planRest();
}

int64_t MachineController::now() const { return static_cast<int64_t>(std::floor(m_clock.wallSeconds())); }

void MachineController::later(int64_t ms, std::function<void()> fn) {
    m_clock.callAfter(ms, [weak = weak_from_this(), fn = std::move(fn)] {
        if (weak.lock()) fn();
    });
}

void MachineController::step(int64_t ms, std::function<void()> fn) {
    later(ms, [this, plan = m_plan, fn = std::move(fn)] {
        if (plan == m_plan) fn();
    });
}

// ---- Commands ----

void MachineController::onMessage(const realtime::StoredMessage& stored) {
    if (stored.publisher == m_uuid) return;
    const json& message = stored.message;
    const json* cmd = field(message, "cmd");
    if (!cmd || !cmd->is_string()) return;
    const json* value = field(message, "value");
    if (*cmd == "ping" && value && namesMachine(field(*value, "device_mac"), m_info)) {
        if (hasFault(Fault::NoPingAnswer)) return;
        // The answer carries its time, so an app can tell it from an old one the channel stored.
        later(kReactionMs, [this] {
            publish({{"ans", hasFault(Fault::Offline) ? "offline" : "alive"}, {"timestamp", now()}});
        });
    } else if (*cmd == "start_machine" && value && namesMachine(field(*value, "device_mac"), m_info)) {
        if (const json* id = field(*value, "transaction_id")) accept(*id);
    } else if (*cmd == "set_idle" && namesMachine(field(message, "device_mac"), m_info)) {
        later(kReactionMs, [this] { setIdle(); });
    }
}

// A start is taken only when the back-end sold this transaction for this machine, the cycle
// it paid for is still on, and the machine is free. A lost start (DropStartAck) never reaches
// the machine: no acknowledgement, no cycle, no confirmation for the back-end.
void MachineController::accept(const json& transactionId) {
    if (hasFault(Fault::Offline) || hasFault(Fault::DropStartAck)) return;
    if (m_phase != Phase::Idle && m_phase != Phase::Finished) return;
    const auto number = transactionNumber(transactionId);
    if (!number || number == m_lastTransaction) return;
    const auto paid = m_registry.currentCycle(m_info.assetId, *number, now());
    if (!paid) return;
    m_lastTransaction = *number;
    m_cycle = Cycle{*paid, 0, 0, 0};
    m_phase = Phase::Starting;
    m_plan += 1;
    const json ackId = hasFault(Fault::AckIdAsText) && !transactionId.is_string() ? json(transactionId.dump())
                                                                                  : transactionId;
    step(kReactionMs, [this, ackId] {
        publish({{"machinestate", "ready"}, {"processing", true}, {"transaction_id", ackId}});
    });
    step(kReactionMs + kStepMs, [this] {
        m_door = "close";
        publish();
    });
    step(kReactionMs + 2 * kStepMs, [this] {
        m_lock = "lock";
        publish();
    });
    step(kReactionMs + 3 * kStepMs, [this] {
        m_power = "on";
        publish({{"broadcast", 0}});  // a power-on event also moves the app's phase highlight
    });
    step(kReactionMs + 4 * kStepMs, [this] { beginRunning(); });
}

void MachineController::setIdle() {
    if (m_phase != Phase::Idle && m_phase != Phase::Finished) return;  // a paid cycle is never cut short
    m_plan += 1;
    m_phase = Phase::Idle;
    m_cycle.reset();
    m_door = "open";
    m_lock = "unlock";
    m_power = "off";
    publish();
}

// ---- The cycle ----

void MachineController::beginRunning() {
    const int64_t t = now();
    m_cycle->starttime = t;
    m_cycle->since = t;
    m_phase = Phase::Running;
    m_registry.reportRunning(m_info.assetId, m_cycle->paid.transactionId, t + m_cycle->paid.period);
    publish();
    planRest();
}

int64_t MachineController::counter() const {
    if (!m_cycle) return 0;
    return m_cycle->ranBefore + (m_phase == Phase::Running ? now() - m_cycle->since : 0);
}

// The end of the running cycle and, when a stopping fault waits for it, its half-way point.
void MachineController::planRest() {
    m_plan += 1;
    const int64_t period = m_cycle->paid.period;
    const int64_t run = counter();
    step(std::max<int64_t>(0, period - run) * 1000, [this] { finish(); });
    const bool stopWaits = hasFault(Fault::PowerFailure) || hasFault(Fault::Pause);
    if (stopWaits && run < period / 2) step((period / 2 - run) * 1000, [this] { stopForFaults(); });
    heartbeat();
}

// Apps tell a quiet machine from a lost one by these repeats; any change of plan ends them.
void MachineController::heartbeat() {
    step(kHeartbeatMs, [this] {
        publish();
        heartbeat();
    });
}

void MachineController::stopForFaults() {
    const char* reason = hasFault(Fault::PowerFailure) ? "powerfail"
                         : hasFault(Fault::Pause)      ? "pause"
                                                       : nullptr;
    if (!reason || (m_phase != Phase::Running && m_phase != Phase::Stopped) || m_stoppedBy == reason) return;
    if (m_phase == Phase::Running) {
        m_cycle->ranBefore = counter();
        m_phase = Phase::Stopped;
        m_plan += 1;  // the end is off until it resumes
        m_registry.reportRunning(m_info.assetId, m_cycle->paid.transactionId,
                                 now() + (m_cycle->paid.period - m_cycle->ranBefore) + kStoppedGraceS);
    }
    m_stoppedBy = reason;
    m_power = m_stoppedBy == "powerfail" ? "off" : "on";
    publish();
}

void MachineController::resume() {
    m_phase = Phase::Running;
    m_stoppedBy.clear();
    m_power = "on";
    m_cycle->since = now();
    m_registry.reportRunning(m_info.assetId, m_cycle->paid.transactionId,
                             now() + m_cycle->paid.period - m_cycle->ranBefore);
    publish();
    planRest();
}

void MachineController::finish() {
    m_phase = Phase::Finished;
    m_plan += 1;
    m_registry.reportFinished(m_info.assetId, m_cycle->paid.transactionId, now());
    publish();
    const std::string pushId = m_registry.pushId(m_cycle->paid.memberId);
    if (m_sendPush && !pushId.empty())
        m_sendPush(pushId, "Your laundry in " + m_info.assetName + " is done.", json{{"update", 3}});
    step(kStepMs, [this] {
        m_lock = "unlock";
        publish();
    });
    step(2 * kStepMs, [this] {
        m_door = "open";
        publish();
    });
}

// ---- Faults ----

void MachineController::setFault(Fault fault, bool on) {
    if (on == hasFault(fault)) return;
    if (on) m_faults.insert(fault);
    else m_faults.erase(fault);
    switch (fault) {
        case Fault::Offline:
            publish({{"ans", on ? "offline" : "alive"}, {"timestamp", now()}});
            break;
        case Fault::PowerFailure:
        case Fault::Pause:
            if (m_phase == Phase::Stopped && !hasFault(Fault::PowerFailure) && !hasFault(Fault::Pause))
                resume();
            else stopForFaults();
            break;
        case Fault::NoPingAnswer:
        case Fault::DropStartAck:
        case Fault::AckIdAsText:
            break;
    }
}

// ---- Messages ----

json MachineController::snapshot() const {
    json state = {{"doorstate", m_door}, {"doorlock", m_lock}, {"power", m_power}};
    if (m_power == "on") state["broadcast"] = 1;  // the lamp only; a power-on event says 0
    switch (m_phase) {
        case Phase::Idle:
            state["machinestate"] = hasFault(Fault::Offline) ? "offline" : "alive";
            break;
        case Phase::Starting:
            break;
        case Phase::Running:
            state["machinestate"] = "running";
            state["period"] = m_cycle->paid.period;
            state["starttime"] = m_cycle->starttime;
            state["counter"] = counter();
            state["timestamp"] = now();
            if (isDryer(m_info)) state["pauseStatus"] = 0;
            break;
        case Phase::Stopped:
            state["machinestate"] = m_stoppedBy;
            if (isDryer(m_info)) state["pauseStatus"] = 1;
            break;
        case Phase::Finished:
            state["machinestate"] = "finished";
            break;
    }
    return state;
}

void MachineController::publish(const json& fields) {
    json message = snapshot();
    message.update(fields);
    m_server.publish(m_info.channel, message, m_uuid);
}

}  // namespace sim::machines
