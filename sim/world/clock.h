// The simulated world's sense of time: the real clock in frothly-world, the app's virtual
// engine clock when the world runs embedded in the app.
#pragma once
#include <cstdint>
#include <functional>

namespace sim {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970 (fractional).
    virtual double wallSeconds() const = 0;
    // Milliseconds on a steady clock, for durations.
    virtual int64_t steadyMs() const = 0;
    // Runs fn once after ms milliseconds of this clock, on the event thread.
    virtual void callAfter(int64_t ms, std::function<void()> fn) = 0;
};

}  // namespace sim
