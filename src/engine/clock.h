// Time as the engine sees it: a monotonic frame clock (virtual in headless mode) and a wall
// clock (seconds since 1970) that tests can set.
#pragma once
#include <cstdint>

namespace engine {

class Clock {
public:
    // Milliseconds since the runtime started; only the runtime moves it.
    int64_t nowMs() const { return m_nowMs; }
    void setNowMs(int64_t ms) { m_nowMs = ms; }

    // Seconds since 1970: the real time at start plus the elapsed clock time, unless set.
    double wallSeconds() const;
    // Pins the wall clock to the given time now; it then moves on with the frame clock.
    void setWallSeconds(double seconds);

    static double systemWallSeconds();

private:
    int64_t m_nowMs = 0;
    double m_wallBase = systemWallSeconds();  // wall time at m_nowMs == m_wallBaseAt
    int64_t m_wallBaseAt = 0;
};

}  // namespace engine
