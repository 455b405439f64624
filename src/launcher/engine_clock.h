// The world's clock when it runs inside the app: the app's own engine clock, so a headless run
// moves the app and the machines on one virtual clock.
#pragma once
#include "engine/runtime.h"
#include "sim/world/clock.h"

namespace launcher {

class EngineClock final : public sim::Clock {
public:
    explicit EngineClock(engine::Runtime& rt) : m_rt(rt) {}
    ~EngineClock() override;
    double wallSeconds() const override { return m_rt.clock().wallSeconds(); }
    int64_t steadyMs() const override { return m_rt.clock().nowMs(); }
    void callAfter(int64_t ms, std::function<void()> fn) override;

private:
    engine::Runtime& m_rt;
    std::vector<engine::Timer> m_timers;
};

}  // namespace launcher
