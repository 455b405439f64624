// Hit testing and touch / tap dispatch.
#include "engine/touch.h"

#include <algorithm>
#include <cmath>

#include "engine/group.h"
#include "engine/stage.h"

namespace engine {

namespace {
// Finds the objects under a point and offers them each touch phase, then a tap if the touch ended
// quickly and close to its start. dispatch keeps one Active entry per touch id from Began to Ended
// or Cancelled, holding its start, its focus and whether it began limited. A live, admitted focus
// gets the phase alone; otherwise the hit list is tried from the top until a listener returns true
// or takes the focus. Tap counts are shared by all ids.
constexpr double kTapSlop = 10;          // content units a tap may move
constexpr int64_t kTapMaxMs = 1000;      // longer presses are not taps
constexpr int64_t kMultiTapGapMs = 350;  // between taps counted together
constexpr double kMultiTapDistance = 30;

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A removed object, and everything inside it, takes no more touches.
bool detached(const DisplayObject& object) { return object.removed() || !object.stage(); }

// One reachable ancestor is enough, so marking a group opens everything inside it.
bool reachableDuringActivity(const DisplayObject& object) {
    if (object.reachableDuringActivity()) return true;
    for (auto group = object.parent(); group; group = group->parent())
        if (group->reachableDuringActivity()) return true;
    return false;
}

// Collects, topmost first, the objects hit at `pos`; returns true when anything in `object` is hit.
bool collect(const std::shared_ptr<DisplayObject>& object, Point pos,
             std::vector<std::shared_ptr<DisplayObject>>& out) {
    bool shown = object->isVisible() && object->alpha() > 0;
    // An invisible or fully transparent object is still hit when it is marked hit-testable. For a
    // group, failing here rules out its whole subtree.
    if (!shown && !object->isHitTestable()) return false;
    if (object->isGroup()) {
        auto group = std::static_pointer_cast<Group>(object);
        if (group->clips()) {
            Point local = object->contentToLocal(pos);
            if (!group->clipRect().contains(local)) return false;
        }
        bool any = false;
        const auto& kids = group->children();
        // Later children come first because they lie on top. The |= does not short-circuit, so
        // overlapping siblings below a hit are collected too.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) any |= collect(*it, pos, out);
        // Added after its children, so a group's listener gets its turn only when those inside did
        // not handle the touch. A group has no area of its own here: it is hit only through a
        // child.
        if (any) out.push_back(object);
        return any;
    }
    Point local = object->contentToLocal(pos);
    if (!object->ownBounds().contains(local)) return false;
    out.push_back(object);
    return true;
}
}  // namespace

std::vector<std::shared_ptr<DisplayObject>> TouchDispatcher::hitList(Point pos) const {
    std::vector<std::shared_ptr<DisplayObject>> out;
    collect(m_stage.root(), pos, out);
    return out;
}

TouchDispatcher::Active* TouchDispatcher::find(int id) {
    for (auto& a : m_active)
        if (a.id == id) return &a;
    return nullptr;
}

bool TouchDispatcher::admits(const DisplayObject& object, bool limited) {
    return !detached(object) && (!limited || reachableDuringActivity(object));
}

bool TouchDispatcher::call(const std::function<bool()>& fn) { return m_guard ? m_guard(fn) : fn(); }

void TouchDispatcher::setFocus(const std::shared_ptr<DisplayObject>& object, int id) {
    // Held weakly, so focus does not keep an object alive; a null object clears it.
    if (Active* a = find(id)) a->focus = object;
}

void TouchDispatcher::dispatch(TouchPhase phase, Point pos, int id, int64_t nowMs) {
    if (phase == TouchPhase::Began) {
        // A second Began with the same id replaces the earlier touch, whose Ended may not have
        // arrived.
        std::erase_if(m_active, [id](const Active& a) { return a.id == id; });
        if (isBlocked()) return;
        m_active.push_back({id, pos, nowMs, {}, false, m_limited && m_limited()});
    }
    Active* active = find(id);
    if (!active) return;  // a touch that began while blocked stays ignored to its end
    // Listeners can change m_active and leave the pointer dangling, so from the first call on only
    // this copy and movedFar are used.
    Active state = *active;
    // Once set, it stays set: a finger that strays 12 units and comes back no longer makes a tap.
    if (phase != TouchPhase::Began && distance(pos, state.start) > kTapSlop) active->moved = true;
    bool movedFar = active->moved;

    TouchEvent event{phase, state.start, pos, id, nowMs, nullptr};
    if (auto focus = state.focus.lock(); focus && admits(*focus, state.limited)) {
        event.target = focus.get();
        auto listener = focus->touchListener();
        if (listener) call([&] { return listener(event); });
    } else {
        // Listeners are called from a copy of the hit list; objects removed meanwhile are skipped.
        for (auto& object : hitList(pos)) {
            if (!admits(*object, state.limited)) continue;
            auto listener = object->touchListener();
            if (!listener) continue;
            event.target = object.get();
            if (call([&] { return listener(event); })) break;
            if (find(id) && !find(id)->focus.expired()) break;  // a listener took the focus
        }
    }

    if (phase != TouchPhase::Ended && phase != TouchPhase::Cancelled) return;
    std::erase_if(m_active, [id](const Active& a) { return a.id == id; });
    // Both limits are inclusive: a touch held for exactly 1000 ms can still be a tap.
    if (phase != TouchPhase::Ended || movedFar || nowMs - state.startTime > kTapMaxMs) return;
    // Asked again because a listener for the Ended phase may have caused the block.
    if (isBlocked()) return;

    // Gaps run from the end of one tap to the end of the next: ends at 1000, 1300 and 1700 in one
    // spot count 1, 2, 1, as the last gap is 400.
    bool continues =
        nowMs - m_lastTapTime <= kMultiTapGapMs && distance(pos, m_lastTapPos) <= kMultiTapDistance;
    m_tapCount = continues ? m_tapCount + 1 : 1;
    m_lastTapTime = nowMs;
    m_lastTapPos = pos;
    TapEvent tap{pos, m_tapCount, nullptr};
    // Built afresh, since touch listeners may have changed the tree. Taps go by position even when
    // the touch had a focus.
    for (auto& object : hitList(pos)) {
        if (!admits(*object, state.limited)) continue;
        auto listener = object->tapListener();
        if (!listener) continue;
        tap.target = object.get();
        if (call([&] { return listener(tap); })) break;
    }
}

}  // namespace engine
