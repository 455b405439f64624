// The real clock, for frothly-world running on its own.
#pragma once
#include <QElapsedTimer>
#include "sim/world/clock.h"

namespace sim {

class RealClock : public Clock {
public:
    RealClock();
    double wallSeconds() const override;
    int64_t steadyMs() const override;
    void callAfter(int64_t ms, std::function<void()> fn) override;

private:
    QElapsedTimer m_elapsed;
};

}  // namespace sim
