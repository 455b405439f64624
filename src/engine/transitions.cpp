// Transition stepping: each frame sets every property to start + (end - start) * eased progress.
#include "engine/transitions.h"

#include <algorithm>

#include "engine/display_object.h"

namespace engine {

namespace {
// Steps timed property changes on display objects. to() and from() turn the targets that are set
// into channels and queue a shared record, and step() moves the queued records to the frame's
// time. The queue owns the records while handles hold weak references, so a handle turns inactive
// once its record is finished or dropped. Pausing and cancelling act on the record itself, and
// step() skips or erases it accordingly. Callbacks may start or cancel transitions, so loops that
// run them walk a copy of the queue.
enum class Prop { X, Y, Rotation, XScale, YScale, Alpha, Width, Height };

double read(const DisplayObject& o, Prop p) {
    switch (p) {
        case Prop::X:
            return o.x();
        case Prop::Y:
            return o.y();
        case Prop::Rotation:
            return o.rotation();
        case Prop::XScale:
            return o.xScale();
        case Prop::YScale:
            return o.yScale();
        case Prop::Alpha:
            return o.alpha();
        case Prop::Width:
            return o.width();
        case Prop::Height:
            return o.height();
    }
    return 0;
}

void write(DisplayObject& o, Prop p, double v) {
    switch (p) {
        case Prop::X:
            o.setX(v);
            break;
        case Prop::Y:
            o.setY(v);
            break;
        case Prop::Rotation:
            o.setRotation(v);
            break;
        case Prop::XScale:
            o.setXScale(v);
            break;
        case Prop::YScale:
            o.setYScale(v);
            break;
        case Prop::Alpha:
            o.setAlpha(v);
            break;
        case Prop::Width:
            o.setWidth(v);
            break;
        case Prop::Height:
            o.setHeight(v);
            break;
    }
}

struct Channel {
    Prop prop;
    double from = 0, to = 0;
};
}  // namespace

struct Transition::Record {
    std::weak_ptr<DisplayObject> object;
    const DisplayObject* raw = nullptr;  // identity only, for cancelFor
    std::vector<Channel> channels;
    TransitionParams params;
    // Frame time at which the current iteration begins: the delay is already included, and pauses
    // and repeats push it later.
    int64_t start = 0;
    int iteration = 0;
    bool begun = false;  // start values read (after the delay)
    bool done = false;
    bool paused = false;
    bool reversedStart = false;  // `from`: start values given, end values are the current ones
    std::function<void(const std::function<void()>&)> guard;  // the one its callbacks run under

    // Ends a transition that did not complete: its onCancel runs, under the guard.
    void endCancelled() {
        // Set before the callback, so an onCancel that cancels the same handle returns early
        // instead of running again.
        done = true;
        if (!params.onCancel) return;
        auto cb = params.onCancel;
        if (guard) guard(cb);
        else cb();
    }
};

bool Transition::active() const {
    auto r = m_record.lock();
    return r && !r->done;
}

void Transition::cancel() {
    auto r = m_record.lock();
    if (!r || r->done) return;
    r->endCancelled();
}

void Transition::pause() {
    auto r = m_record.lock();
    if (!r || r->done || r->paused) return;
    r->paused = true;
}

void Transition::resume() {
    auto r = m_record.lock();
    if (!r || r->done || !r->paused) return;
    r->paused = false;
}

static std::vector<Channel> channelsOf(const TransitionParams& p) {
    std::vector<Channel> out;
    auto add = [&](const std::optional<double>& v, Prop prop) {
        // An unset target makes no channel, so that property stays free for other code to change.
        // The 0 is a placeholder until step() or from() fills in the start value.
        if (v) out.push_back({prop, 0, *v});
    };
    add(p.x, Prop::X);
    add(p.y, Prop::Y);
    add(p.rotation, Prop::Rotation);
    add(p.xScale, Prop::XScale);
    add(p.yScale, Prop::YScale);
    add(p.alpha, Prop::Alpha);
    add(p.width, Prop::Width);
    add(p.height, Prop::Height);
    return out;
}

Transition Transitions::to(const std::shared_ptr<DisplayObject>& object, TransitionParams params) {
    auto r = std::make_shared<Transition::Record>();
    // Nothing else owns this record, so it dies on return and the handle is inactive from the
    // outset.
    if (!object) return Transition(r);
    r->object = object;
    r->raw = object.get();
    r->channels = channelsOf(params);
    r->params = std::move(params);
    r->params.time = std::max<int64_t>(0, r->params.time);
    // With the frame at 1000, a delay of 200 and a time of 500, it starts at 1200 and ends at
    // 1700.
    r->start = m_nowMs + std::max<int64_t>(0, r->params.delay);
    r->guard = m_guard;
    m_running.push_back(r);
    return Transition(r);
}

Transition Transitions::from(const std::shared_ptr<DisplayObject>& object, TransitionParams params) {
    auto t = to(object, params);
    if (auto r = t.m_record.lock(); r && object) {
        for (auto& c : r->channels) {
            double current = read(*object, c.prop);
            // to() stored the given value as the end, so the two swap: alpha 0 given on an object
            // at 1 becomes a run from 0 to 1.
            c.from = c.to;
            c.to = current;
            // Written at once, so the object already shows its start values during a delay.
            write(*object, c.prop, c.from);
        }
        r->reversedStart = true;
    }
    return t;
}

void Transitions::cancelFor(const DisplayObject& object) {
    auto running = m_running;  // cancel callbacks may start new transitions
    for (auto& r : running)
        if (r->raw == &object && !r->done) Transition(r).cancel();
}

void Transitions::pauseFor(const DisplayObject& object) {
    for (auto& r : m_running)
        if (r->raw == &object) Transition(r).pause();
}

void Transitions::resumeFor(const DisplayObject& object) {
    for (auto& r : m_running)
        if (r->raw == &object) Transition(r).resume();
}

void Transitions::cancelAll() {
    auto running = m_running;
    for (auto& r : running) Transition(r).cancel();
    m_running.clear();
}

void Transitions::discardAll() {
    // The flag makes a step() in progress skip records still in its own copy of the queue.
    for (auto& r : m_running) r->done = true;
    m_running.clear();
}

bool Transitions::anyRunning() const {
    // Transitions still waiting out their delay count as running.
    return std::any_of(m_running.begin(), m_running.end(),
                       [](const auto& r) { return !r->done && !r->paused; });
}

void Transitions::step(int64_t nowMs) {
    // Taken before m_steppedMs is overwritten. Steps at 100 and 116 give 16, which moves a paused
    // start 16 later and leaves its progress unchanged.
    int64_t elapsedSinceLast = nowMs - m_steppedMs;
    m_steppedMs = m_nowMs = nowMs;
    auto running = m_running;  // completions may start new transitions: they step next frame
    for (auto& r : running) {
        if (r->done) continue;
        if (r->paused) {
            r->start += elapsedSinceLast;  // a paused transition's clock stands still
            continue;
        }
        auto object = r->object.lock();
        if (!object || object->removed()) {
            r->endCancelled();
            continue;
        }
        if (nowMs < r->start) continue;
        if (!r->begun) {
            // Reading only now lets changes made during the delay count as the start. from() has
            // its start values already, and a read would lose them.
            if (!r->reversedStart)
                for (auto& c : r->channels) c.from = read(*object, c.prop);
            r->begun = true;
        }
        const auto& p = r->params;
        // Start 1000, time 500 and now 1250 give 0.5. A time of 0 completes at once and avoids the
        // division.
        double progress = p.time <= 0 ? 1.0 : static_cast<double>(nowMs - r->start) / p.time;
        bool finishedIteration = progress >= 1.0;
        double eased = finishedIteration ? 1.0 : p.easing(std::clamp(progress, 0.0, 1.0));
        // At the end the end value itself: from + (to - from) * 1 may miss it by a rounding step.
        for (auto& c : r->channels)
            write(*object, c.prop, finishedIteration ? c.to : c.from + (c.to - c.from) * eased);
        if (p.onStep) {
            auto cb = p.onStep;
            if (m_guard) m_guard(cb);
            else cb();
        }
        if (!finishedIteration) continue;
        r->iteration += 1;
        bool forever = p.iterations <= 0;
        if (forever || r->iteration < p.iterations) {
            // Next iteration starts again from the start values, keeping the cadence.
            r->start += std::max<int64_t>(1, p.time);
            for (auto& c : r->channels) write(*object, c.prop, c.from);
            continue;
        }
        // Set before onComplete, so cancelling the handle in there does nothing and onCancel stays
        // silent.
        r->done = true;
        if (p.onComplete) {
            auto cb = p.onComplete;
            if (m_guard) m_guard(cb);
            else cb();
        }
    }
    // Erased only after the loop; transitions that callbacks queued meanwhile are not done and
    // stay.
    std::erase_if(m_running, [](const auto& r) { return r->done; });
}

}  // namespace engine
