// The simulated outside world the app talks to: the operator's back-end, the card gateway, the
// real-time service and the machine controllers, started together on loopback ports
// with one data folder and one clock. It runs on the caller's event loop and never assumes it
// owns the process, so the app can embed it as well as frothly-world can run it.
#pragma once
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include "sim/world/world_reservation.h"
#include "sim/world/world_tls.h"

namespace sim {

class Clock;
namespace http {
enum class Scheme;
}
namespace backend {
class Backend;
}
namespace gateway {
class Gateway;
}
namespace realtime {
class RealtimeServer;
struct RealtimeOptions;
}  // namespace realtime
namespace machines {
class BackendRegistry;
class Machines;
}  // namespace machines
namespace push {
class PushService;
}
namespace faults {
class FaultSwitch;
}

class World {
public:
    World(Clock& clock, WorldOptions options);
    // A world whose reservation was made before (its ports held in this process): it serves next.
    World(Clock& clock, WorldReservation reserved);
    ~World();

    // Reserves, then serves; false with a reason when a part cannot start.
    bool start(QString* error);
    // The cheap part of a start (world_reservation.h): the settings are known once it is done.
    bool reserve(QString* error);
    // The rest, after a reservation: the certificates, the database, every service on its held
    // port, and the machines.
    bool serve(QString* error);
    bool serving() const { return m_machines != nullptr; }

    // Every setting an app needs to reach this world, under its INI keys as "section.key"; known
    // once it has reserved.
    nlohmann::json settings() const;
    // The settings an app starts with (all but the operator key) as an INI file.
    QString settingsIni() const;

    backend::Backend& backend() { return *m_backend; }
    gateway::Gateway& gateway() { return *m_gateway; }
    realtime::RealtimeServer& realtime() { return *m_realtime; }
    machines::Machines& machines() { return *m_machines; }
    push::PushService& pushService() { return *m_push; }
    faults::FaultSwitch& faults() { return *m_faults; }

private:
    http::Scheme cardScheme() const;
    realtime::RealtimeOptions realtimeOptions() const;
    void releasePorts();

    Clock& m_clock;
    WorldOptions m_options;
    std::optional<WorldReservation> m_reservation;  // its ports held until each service takes its own
    WorldTls m_tls;
    std::unique_ptr<faults::FaultSwitch> m_faults;  // outlives every service that asks it
    std::unique_ptr<gateway::Gateway> m_gateway;
    std::unique_ptr<backend::Backend> m_backend;
    // Declared so that the machines go before the registry and the servers they use.
    std::unique_ptr<push::PushService> m_push;
    std::unique_ptr<realtime::RealtimeServer> m_realtime;
    std::unique_ptr<machines::BackendRegistry> m_registry;
    std::unique_ptr<machines::Machines> m_machines;
};

}  // namespace sim
