// The world's ports, kept in its data folder ("ports.json") so that a restarted world is found
// where an INI file written before points, as long as those ports are still free.
#pragma once
#include <QString>
#include <QtGlobal>

namespace sim {

struct WorldPorts {
    quint16 backend = 0;  // 0: any free port
    quint16 gateway = 0;
    quint16 realtime = 0;
    quint16 push = 0;
    quint16 backendTls = 0;  // the HTTPS twins of the back-end and the gateway
    quint16 gatewayTls = 0;
};
// Each of them, to go through them all.
inline constexpr quint16 WorldPorts::*kPortsInOrder[] = {&WorldPorts::backend,    &WorldPorts::gateway,
                                                         &WorldPorts::realtime,   &WorldPorts::push,
                                                         &WorldPorts::backendTls, &WorldPorts::gatewayTls};

// The ports to listen on: each one given, else the one kept from the last run when it is free
// now, else 0.
WorldPorts portsToUse(const QString& dataDir, WorldPorts given);
// Keeps the ports listened on for the next run; false when the file cannot be written.
bool keepPorts(const QString& dataDir, const WorldPorts& used);

}  // namespace sim
