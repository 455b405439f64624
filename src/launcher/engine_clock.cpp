// World timers on the engine's timer queue.
#include "engine_clock.h"

#include <algorithm>

namespace launcher {

EngineClock::~EngineClock() {
    for (auto& t : m_timers) t.cancel();
}

void EngineClock::callAfter(int64_t ms, std::function<void()> fn) {
    // Drops finished timers on each call, so the list does not grow with every callback ever asked
    // for.
    std::erase_if(m_timers, [](const engine::Timer& t) { return !t.active(); });
    // A delay of 0 becomes 1 ms.
    m_timers.push_back(m_rt.timers().performWithDelay(
        std::max<int64_t>(1, ms), [fn = std::move(fn)](const engine::TimerEvent&) { fn(); }));
}

}  // namespace launcher
