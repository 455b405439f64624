// The fixed-position stand-in.
#include "services/location.h"

#include <algorithm>

#include "engine/runtime.h"

namespace services {

// Reports a configured position, or an error event when there is none, to each added listener.
// addListener stores the listener under a fresh id and starts a 100 ms timer that looks it up
// again by that id, so one removed in the meantime hears nothing.
FixedLocationService::FixedLocationService(engine::Runtime& rt,
                                           std::optional<std::pair<double, double>> position)
    : m_rt(rt), m_position(position) {}

FixedLocationService::~FixedLocationService() {
    // The timer callbacks hold a bare this, so none may fire after destruction.
    for (auto& t : m_pending) t.cancel();
}

int FixedLocationService::addListener(Listener l) {
    int id = m_nextId++;
    m_listeners.emplace_back(id, std::move(l));
    // Drops timers that are no longer active, which keeps the list from growing with every
    // listener ever added.
    std::erase_if(m_pending, [](const engine::Timer& t) { return !t.active(); });
    m_pending.push_back(m_rt.timers().performWithDelay(100, [this, id](const engine::TimerEvent&) {
        auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                               [id](const auto& e) { return e.first == id; });
        if (it == m_listeners.end()) return;
        // A copy, because the listener may remove itself or add another, changing the vector
        // during the call.
        auto listener = it->second;
        LocationEvent e;
        if (m_position) {
            e.latitude = m_position->first;
            e.longitude = m_position->second;
        } else {
            e.error = true;
            e.errorMessage = "No position is configured for this device";
        }
        listener(e);
    }));
    return id;
}

void FixedLocationService::removeListener(int id) {
    std::erase_if(m_listeners, [id](const auto& e) { return e.first == id; });
}

}  // namespace services
