// System time for the wall clock, a monotonic timer for durations, Qt timers for calls later.
#include "sim/world/real_clock.h"
#include <QDateTime>
#include <QTimer>

namespace sim {

RealClock::RealClock() { m_elapsed.start(); }

double RealClock::wallSeconds() const { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

int64_t RealClock::steadyMs() const { return m_elapsed.elapsed(); }

void RealClock::callAfter(int64_t ms, std::function<void()> fn) {
    QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, std::move(fn));
}

}  // namespace sim
