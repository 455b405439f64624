// The world module: the simulated world's services (HTTP servers, database, certificates, QR
// pictures), loaded by the program when its embedded world starts serving.
#include "served_world.h"

#include "sim/faults/fault_switch.h"
#include "sim/http/held_ports.h"
#include "sim/push/push_service.h"
#include "sim/realtime/realtime_server.h"
#include "sim/world/world.h"

namespace {

class Served final : public launcher::ServedWorld {
public:
    Served(sim::Clock& clock, const sim::WorldReservation& reserved) : m_world(clock, reserved) {}
    bool serve(QString& error) { return m_world.serve(&error); }
    size_t heldPolls(const std::string& uuid, const std::string& pushId) override {
        return m_world.realtime().heldPollsOf(uuid) + (m_world.pushService().holds(pushId) ? 1 : 0);
    }
    size_t hungRequests() override { return m_world.faults().hungRequests(); }

private:
    sim::World m_world;
};

}  // namespace

extern "C" Q_DECL_EXPORT launcher::ServedWorld* frothly_serve_world(
    sim::Clock& clock, const sim::WorldReservation& reserved,
    std::vector<std::unique_ptr<QTcpServer>>& heldSockets, QString& error) {
    // This module has its own table of held ports: the program's sockets move into it.
    for (auto& socket : heldSockets) sim::http::holdSocket(std::move(socket));
    auto served = std::make_unique<Served>(clock, reserved);
    if (!served->serve(error)) return nullptr;
    return served.release();
}
