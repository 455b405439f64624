// Transitions: move an object's properties to end values over time with an easing curve.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/easing.h"
#include "engine/forward.h"

namespace engine {

struct TransitionParams {
    std::optional<double> x, y, rotation, xScale, yScale, alpha, width, height;
    int64_t time = 500;
    int64_t delay = 0;
    int iterations = 1;  // 0 or -1: forever
    Easing easing = easing::linear;
    std::function<void()> onComplete;  // after the last iteration
    // After every step that moved the object (its properties hold the step's values then).
    std::function<void()> onStep;
    // When it ends without completing: cancelled, or its object removed or gone.
    std::function<void()> onCancel;
};

// A handle to one transition; copies refer to the same one.
class Transition {
public:
    Transition() = default;
    bool active() const;
    void cancel();
    void pause();
    void resume();

private:
    friend class Transitions;
    struct Record;
    explicit Transition(std::shared_ptr<Record> r) : m_record(std::move(r)) {}
    std::weak_ptr<Record> m_record;
};

class Transitions {
public:
    Transition to(const std::shared_ptr<DisplayObject>& object, TransitionParams params);
    // Starts from the given values and ends at the object's current ones.
    Transition from(const std::shared_ptr<DisplayObject>& object, TransitionParams params);
    void cancelFor(const DisplayObject& object);
    void pauseFor(const DisplayObject& object);
    void resumeFor(const DisplayObject& object);
    void cancelAll();
    // Ends every transition without calling back, for the runtime's end: what asked for them
    // may already be gone.
    void discardAll();
    // Moves every running transition to nowMs; finished ones complete.
    void step(int64_t nowMs);
    bool anyRunning() const;
    // The frame's time: transitions started from now on count from it.
    void setNow(int64_t nowMs) { m_nowMs = nowMs; }
    // Runs completion and cancel callbacks, sending what they throw to the error hook.
    void setGuard(std::function<void(const std::function<void()>&)> guard) { m_guard = std::move(guard); }

private:
    friend class Transition;
    std::vector<std::shared_ptr<Transition::Record>> m_running;
    int64_t m_nowMs = 0;
    int64_t m_steppedMs = 0;  // the time of the last step
    std::function<void(const std::function<void()>&)> m_guard;
};

}  // namespace engine
