// One-shot and repeating timers on the frame clock, with cancel, pause and resume.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/forward.h"

namespace engine {

struct TimerEvent {
    int count = 0;  // how many times this timer has fired, this firing included
};

// A handle to a timer; a default one refers to none. Copies refer to the same timer.
class Timer {
public:
    Timer() = default;
    bool active() const;  // still going to fire
    void cancel();
    void pause();
    void resume();

private:
    friend class TimerQueue;
    struct Record;
    explicit Timer(std::shared_ptr<Record> record) : m_record(std::move(record)) {}
    std::weak_ptr<Record> m_record;
};

class TimerQueue {
public:
    // Calls fn after delayMs, `iterations` times (0 or -1: forever), keeping the cadence.
    Timer performWithDelay(int64_t delayMs, std::function<void(const TimerEvent&)> fn, int iterations = 1);
    // Fires every timer due at or before nowMs, in the order they fall due.
    void fireDue(int64_t nowMs);
    // The time the next timer falls due, or -1 when none is waiting.
    int64_t nextDueMs() const;
    void cancelAll();
    // The frame's time: timers started from now on count from it.
    void setNow(int64_t nowMs) { m_nowMs = nowMs; }
    // Runs each callback, sending what it throws to the error hook, so one failing timer does
    // not hold back the others due in the same frame.
    void setGuard(std::function<void(const std::function<void()>&)> guard) { m_guard = std::move(guard); }

private:
    friend class Timer;
    std::vector<std::shared_ptr<Timer::Record>> m_timers;
    std::function<void(const std::function<void()>&)> m_guard;
    int64_t m_nowMs = 0;
    uint64_t m_sequence = 0;
};

struct Timer::Record {
    int64_t due = 0;
    int64_t interval = 0;
    int iterations = 1;  // <= 0: forever
    int fired = 0;
    uint64_t sequence = 0;
    bool cancelled = false;
    bool paused = false;
    int64_t remainingWhenPaused = 0;
    TimerQueue* queue = nullptr;
    std::function<void(const TimerEvent&)> fn;
};

}  // namespace engine
