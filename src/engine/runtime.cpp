// The runtime and its frame.
#include "engine/runtime.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace engine {

namespace {
// The real time a frame waits at most for the world to settle.
constexpr int64_t kSettleCapMs = 5000;
// One wait for events while settling.
constexpr int kSettleSliceMs = 2;
}  // namespace

struct Runtime::Live {
    QTimer tick;
    QTimer afterFirstFrame;  // fires on the loop after the first painted frame
    QElapsedTimer elapsed;
    int64_t base = 0;  // the clock's time when it began to follow real time
    int64_t now() const { return base + elapsed.elapsed(); }
};

Runtime::Runtime(RuntimeOptions options)
    : m_options(std::move(options)),
      m_stage(m_options.contentWidth, m_options.contentHeight),
      m_touches(m_stage),
      m_scenes(m_stage, m_transitions, m_console),
      m_system(m_options.device),
      m_assets(m_options.folders, pixelsPerUnit(), m_console) {
    m_stage.setTransitions(&m_transitions);
    m_touches.setBlocked([this] { return m_natives.blocksTouches() || m_scenes.changing(); });
    m_touches.setLimited([this] { return m_natives.activityIndicator(); });
    m_touches.setGuard([this](const std::function<bool()>& fn) {
        bool handled = false;
        guard([&] { handled = fn(); });
        return handled;
    });
    auto guarded = [this](const std::function<void()>& fn) { guard(fn); };
    m_scenes.setGuard(guarded);
    m_timers.setGuard(guarded);
    m_transitions.setGuard(guarded);
    if (!m_options.headless) startLive();
}

void Runtime::startLive() {
    m_live = std::make_unique<Live>();
    m_live->base = m_clock.nowMs();
    m_live->elapsed.start();
    m_live->tick.setTimerType(Qt::PreciseTimer);
    m_live->tick.setSingleShot(true);
    QObject::connect(&m_live->tick, &QTimer::timeout, [this] {
        frame(std::max<int64_t>(0, m_live->now() - m_clock.nowMs()));
        requestFrame();
    });
    m_live->afterFirstFrame.setSingleShot(true);
    QObject::connect(&m_live->afterFirstFrame, &QTimer::timeout, [this] { runAfterFirstFrame(); });
}

void Runtime::followRealTime() {
    if (m_live) return;
    startLive();
    requestFrame();
}

int Runtime::nextFrameInMs() const {
    return m_live && m_live->tick.isActive() ? m_live->tick.remainingTime() : -1;
}

Runtime::~Runtime() {
    // Nothing calls back into a runtime that is going, nor into what its callers made and
    // already destroyed.
    m_timers.cancelAll();
    m_transitions.discardAll();
}

double Runtime::pixelsPerUnit() const {
    return m_options.contentWidth > 0 ? m_options.pixelWidth / m_options.contentWidth : 1.0;
}

void Runtime::defer(std::function<void()> fn) {
    m_deferred.push_back(std::move(fn));
    requestFrame();
}

void Runtime::afterFirstFrame(std::function<void()> fn) {
    m_afterFirstFrame.push_back(std::move(fn));
    if (m_live && m_painted > 0) m_live->afterFirstFrame.start(0);
}

void Runtime::runAfterFirstFrame() {
    if (m_painted == 0) return;
    auto waiting = std::move(m_afterFirstFrame);
    m_afterFirstFrame.clear();
    for (auto& fn : waiting) guard(fn);
}

void Runtime::queueTouch(TouchPhase phase, Point pos, int id) {
    m_queuedTouches.push_back({phase, pos, id});
    requestFrame();
}

void Runtime::guard(const std::function<void()>& fn) {
    // Live: a callback between frames after an idle spell must start its timers and
    // transitions from the real time, not from the last frame's.
    if (m_live && !m_inFrame) {
        int64_t real = m_live->now();
        if (real > m_clock.nowMs()) {
            m_clock.setNowMs(real);
            m_timers.setNow(real);
            m_transitions.setNow(real);
        }
    }
    m_system.guard(fn);
    requestFrame();  // whatever the callback changed gets its frame
}

void Runtime::frame(int64_t stepMs) {
    // touches -> app callbacks -> deferred calls -> timers (in the order they fall due)
    // -> transitions -> destroy queue -> paint if anything changed.
    int64_t now = m_clock.nowMs() + std::max<int64_t>(0, stepMs);
    m_clock.setNowMs(now);
    m_inFrame = true;
    m_timers.setNow(now);  // what the frame starts counts from its own time
    m_transitions.setNow(now);
    m_frames += 1;

    auto touches = std::move(m_queuedTouches);
    m_queuedTouches.clear();
    for (const auto& t : touches) m_touches.dispatch(t.phase, t.pos, t.id, now);

    // App callbacks from I/O arrive through the Qt event loop (deliverIo) and are guarded there.
    auto deferred = std::move(m_deferred);
    m_deferred.clear();
    for (auto& fn : deferred) guard(fn);

    m_timers.fireDue(now);
    m_transitions.step(now);
    m_stage.advanceAnimated(now);
    m_natives.expireToasts(now);

    m_stage.releaseDetached();

    if (m_stage.dirty()) {
        m_damage = m_stage.takeDamage();
        m_painted += 1;
        if (m_paint) {
            auto paint = m_paint;
            paint();
        }
        m_stage.clearDirty();
        // This frame's pixels are painted by now; what waits for the first runs after it.
        if (m_live && !m_afterFirstFrame.empty()) m_live->afterFirstFrame.start(0);
    }
    m_inFrame = false;
}

void Runtime::deliverIo() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Runtime::awaitIo(int maxMs) {
    auto* dispatcher = QCoreApplication::eventDispatcher();
    if (!dispatcher) return;
    QTimer bound;  // wakes the wait when nothing else does
    bound.setSingleShot(true);
    bound.setTimerType(Qt::PreciseTimer);
    bound.start(maxMs);
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Runtime::settle() {
    deliverIo();
    if (!m_settled) return;
    if (m_settled()) {
        m_stuck = false;
        return;
    }
    if (m_stuck) return;
    QElapsedTimer real;
    real.start();
    while (!m_settled()) {
        if (real.elapsed() >= kSettleCapMs) {
            m_stuck = true;
            if (!m_toldStuck)
                m_console.print("The world has not answered the app for " + std::to_string(kSettleCapMs) +
                                " ms of real time: the clock goes on without it until it has");
            m_toldStuck = true;
            return;
        }
        awaitIo(kSettleSliceMs);
    }
}

void Runtime::advance(int64_t ms) {
    while (ms > 0) {
        // 16 and 17 ms steps in turn (60 per second on average), the remainder last.
        int64_t step = (m_stepIndex++ % 3 == 2) ? 16 : 17;
        step = std::min(step, ms);
        runAfterFirstFrame();
        settle();
        frame(step);
        ms -= step;
    }
    deliverIo();
}

void Runtime::requestFrame() {
    if (!m_live) return;
    bool busy = m_transitions.anyRunning() || m_stage.anyAnimatedInView() || !m_deferred.empty() ||
                !m_queuedTouches.empty() || m_stage.dirty() || !m_natives.toasts().empty();
    int64_t delay = 16;
    if (!busy) {
        int64_t due = m_timers.nextDueMs();
        if (due < 0) return;  // nothing to do until something new arrives
        delay = std::max<int64_t>(1, due - m_live->now());
    }
    if (m_live->tick.isActive() && m_live->tick.remainingTime() <= delay) return;
    m_live->tick.start(static_cast<int>(std::min<int64_t>(delay, 1 << 30)));
}

}  // namespace engine
