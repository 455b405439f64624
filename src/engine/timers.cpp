// Timer queue: due times on the frame clock, fired in order, cadence kept across frames.
#include "engine/timers.h"

#include <algorithm>

namespace engine {

// Keeps timers as shared records owned by the queue, while handles hold weak references and only
// flip flags or move due times. The frame clock enters through setNow or fireDue, and delays,
// pauses and resumes are all measured from that stored time. fireDue runs what has fallen due and
// afterwards drops the cancelled records, which leaves their handles inactive.
bool Timer::active() const {
    auto r = m_record.lock();
    return r && !r->cancelled;
}

void Timer::cancel() {
    if (auto r = m_record.lock()) r->cancelled = true;
}

void Timer::pause() {
    auto r = m_record.lock();
    if (!r || r->cancelled || r->paused) return;
    r->paused = true;
    // Saves the time left, not the due time: due 1500 paused at 1200 keeps 300, and a resume at
    // 2000 makes it due at 2300.
    r->remainingWhenPaused = std::max<int64_t>(0, r->due - r->queue->m_nowMs);
}

void Timer::resume() {
    auto r = m_record.lock();
    if (!r || r->cancelled || !r->paused) return;
    r->paused = false;
    r->due = r->queue->m_nowMs + r->remainingWhenPaused;
}

Timer TimerQueue::performWithDelay(int64_t delayMs, std::function<void(const TimerEvent&)> fn,
                                   int iterations) {
    auto record = std::make_shared<Timer::Record>();
    // At least 1 ms, since a repeating timer with interval 0 would stay due and never let the loop
    // in fireDue end.
    record->interval = std::max<int64_t>(1, delayMs);
    record->due = m_nowMs + record->interval;
    record->iterations = iterations;
    record->sequence = m_sequence++;
    record->queue = this;
    record->fn = std::move(fn);
    m_timers.push_back(record);
    return Timer(record);
}

void TimerQueue::fireDue(int64_t nowMs) {
    m_nowMs = nowMs;
    // Timers added while firing wait for the next call: work from the ones present now.
    for (;;) {
        // The search starts over after each callback, so a timer that a callback cancels or pauses
        // does not fire later in this call.
        std::shared_ptr<Timer::Record> next;
        for (auto& t : m_timers) {
            if (t->cancelled || t->paused || t->due > nowMs) continue;
            if (!next || t->due < next->due || (t->due == next->due && t->sequence < next->sequence))
                next = t;
        }
        if (!next) break;
        next->fired += 1;
        bool last = next->iterations > 0 && next->fired >= next->iterations;
        if (last) next->cancelled = true;
        else next->due += next->interval;
        auto fn = next->fn;  // the callback may cancel its own timer
        TimerEvent event{next->fired};
        if (m_guard) m_guard([&] { fn(event); });
        else fn(event);
    }
    std::erase_if(m_timers, [](const auto& t) { return t->cancelled; });
}

int64_t TimerQueue::nextDueMs() const {
    int64_t best = -1;
    for (const auto& t : m_timers) {
        if (t->cancelled || t->paused) continue;
        if (best < 0 || t->due < best) best = t->due;
    }
    return best;
}

void TimerQueue::cancelAll() {
    for (auto& t : m_timers) t->cancelled = true;
    m_timers.clear();
}

}  // namespace engine
