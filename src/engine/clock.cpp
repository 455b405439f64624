// Frame and wall clocks.
#include "engine/clock.h"

#include <chrono>

namespace engine {

double Clock::systemWallSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double Clock::wallSeconds() const {
    // With base 1000 set at 5000 ms, a frame clock of 7500 ms gives 1002.5.
    return m_wallBase + static_cast<double>(m_nowMs - m_wallBaseAt) / 1000.0;
}

// Both fields change together, since the base only means something with its frame time.
void Clock::setWallSeconds(double seconds) {
    m_wallBase = seconds;
    m_wallBaseAt = m_nowMs;
}

}  // namespace engine
