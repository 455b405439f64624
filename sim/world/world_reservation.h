// The cheap first part of a world's start: its data folder, its keys and its ports, bound and
// held (sim/http/held_ports.h) so that its settings are known before any service runs. A
// connection made meanwhile waits for the service that takes the port over. It links none of
// the services, so a program can reserve a world and load them later.
#pragma once
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include "sim/world/world_keys.h"
#include "sim/world/world_options.h"
#include "sim/world/world_ports.h"

namespace sim {

struct WorldReservation {
    WorldOptions options;
    WorldKeys keys;
    bool keysMade = false;  // not in the folder's file yet: the world keeps them when it serves
    WorldPorts ports;

    // Every setting an app needs to reach the world, under its INI keys as "section.key".
    nlohmann::json settings() const;
};

// Makes the folder, reads or makes the keys and holds the ports; nothing, with a reason, when
// one of them fails (no port stays held then).
std::optional<WorldReservation> reserveWorld(WorldOptions options, QString* error);
// Gives back those of its ports still held (a client waiting there is refused).
void releaseHeldPorts(const WorldPorts& ports);

}  // namespace sim
