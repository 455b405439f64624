// Location fixes: listeners get position events or error events.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/timers.h"

namespace services {

struct LocationEvent {
    bool error = false;
    std::string errorMessage;
    double latitude = 0, longitude = 0;
};

class LocationService {
public:
    using Listener = std::function<void(const LocationEvent&)>;
    virtual ~LocationService() = default;
    // Returns an id for removeListener.
    virtual int addListener(Listener l) = 0;
    virtual void removeListener(int id) = 0;
};

// The desktop stand-in: a fixed position from configuration, reported once per listener shortly
// after it is added; with no position, an error event saying so.
class FixedLocationService final : public LocationService {
public:
    FixedLocationService(engine::Runtime& rt, std::optional<std::pair<double, double>> position);
    ~FixedLocationService() override;
    int addListener(Listener l) override;
    void removeListener(int id) override;

private:
    engine::Runtime& m_rt;
    std::optional<std::pair<double, double>> m_position;
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextId = 1;
    std::vector<engine::Timer> m_pending;
};

}  // namespace services
