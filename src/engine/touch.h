// Touch input: phases with start and current positions, dispatched to the topmost object under
// the finger and down until a listener handles it; focus keeps a touch on one object; taps count.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/forward.h"
#include "engine/geometry.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    Point start;  // where the touch began, content units
    Point pos;    // where it is now
    int id = 0;   // one per finger
    int64_t time = 0;
    DisplayObject* target = nullptr;  // the object receiving it
};

struct TapEvent {
    Point pos;
    int numTaps = 1;
    DisplayObject* target = nullptr;
};

class TouchDispatcher {
public:
    explicit TouchDispatcher(Stage& stage) : m_stage(stage) {}

    // Input from the window or the driver; dispatched at once (the runtime calls this at the
    // start of a frame for queued input).
    void dispatch(TouchPhase phase, Point pos, int id, int64_t nowMs);
    // Keeps every further phase of touch `id` on `object` (nullptr releases it).
    void setFocus(const std::shared_ptr<DisplayObject>& object, int id = 0);
    // While blocked (an alert, a scene change), touches go nowhere.
    void setBlocked(std::function<bool()> blocked) { m_blocked = std::move(blocked); }
    // While limited (the activity indicator), only objects reachable during activity take them.
    void setLimited(std::function<bool()> limited) { m_limited = std::move(limited); }
    // Objects under a point, topmost first, that could take a touch there.
    std::vector<std::shared_ptr<DisplayObject>> hitList(Point pos) const;
    // Runs a listener, sending what it throws to the error hook.
    void setGuard(std::function<bool(const std::function<bool()>&)> guard) { m_guard = std::move(guard); }

private:
    struct Active {
        int id = 0;
        Point start;
        int64_t startTime = 0;
        std::weak_ptr<DisplayObject> focus;
        bool moved = false;
        bool limited = false;  // began while limited: stays so to its end
    };
    Active* find(int id);
    bool isBlocked() const { return m_blocked && m_blocked(); }
    // Whether `object` may take a touch that is limited or not.
    static bool admits(const DisplayObject& object, bool limited);
    bool call(const std::function<bool()>& fn);

    Stage& m_stage;
    std::vector<Active> m_active;
    std::function<bool()> m_blocked;
    std::function<bool()> m_limited;
    std::function<bool(const std::function<bool()>&)> m_guard;
    // For counting taps: where and when the last one ended.
    Point m_lastTapPos;
    int64_t m_lastTapTime = -100000;
    int m_tapCount = 0;
};

}  // namespace engine
