// The embedded world once it serves, as the program holds it: the world module makes it, so that
// the program links none of the world's services and loads them only when the world starts.
#pragma once
#include <QString>
#include <QTcpServer>
#include <memory>
#include <string>
#include <vector>

#include "sim/world/clock.h"
#include "sim/world/world_reservation.h"

namespace launcher {

class ServedWorld {
public:
    virtual ~ServedWorld() = default;
    // The subscribe polls of real-time subscriber `uuid` and the push poll of `pushId` it holds.
    virtual size_t heldPolls(const std::string& uuid, const std::string& pushId) = 0;
    // The requests an operator's `hang` fault holds unanswered.
    virtual size_t hungRequests() = 0;
};

// The module's one export: the world of a reservation made by the program, serving on the
// program's held sockets (handed over with it); null, with a reason, when it cannot start.
using ServeWorld = ServedWorld* (*)(sim::Clock& clock, const sim::WorldReservation& reserved,
                                    std::vector<std::unique_ptr<QTcpServer>>& heldSockets, QString& error);
inline constexpr const char* kServeWorldSymbol = "frothly_serve_world";

}  // namespace launcher
