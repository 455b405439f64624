// Scroll views: dragging with a rubber band beyond the ends, gliding after a quick release,
// bouncing back, and taking drags over from the content.
#include "engine/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/shapes.h"

namespace engine {

namespace {
constexpr double kDragThreshold = 10;  // units a child's touch moves before the view takes it
constexpr double kPull = 0.5;          // content moves this much per unit dragged beyond an end
constexpr int64_t kVelocityWindowMs = 100;
constexpr double kMinGlideSpeed = 0.05;  // units per ms
constexpr int64_t kGlideMs = 800;        // a glide slows to a stop over this time
constexpr int64_t kMinGlideMs = 150;
constexpr int64_t kBounceMs = 300;
constexpr double kMaxOvershoot = 40;

double along(Point p, int axis) { return axis == 0 ? p.x : p.y; }
}  // namespace

std::shared_ptr<ScrollView> ScrollView::create(Runtime& rt, ScrollViewOptions options) {
    auto view = std::shared_ptr<ScrollView>(new ScrollView(rt, std::move(options)));
    view->build();
    view->setTouchListener([raw = view.get()](const TouchEvent& e) { return raw->onTouch(e); });
    return view;
}

ScrollView::ScrollView(Runtime& rt, ScrollViewOptions options)
    : WidgetGroup(std::max(0.0, options.width), std::max(0.0, options.height)),
      m_rt(rt),
      m_options(std::move(options)) {}

void ScrollView::build() {
    m_clip = Container::create(width(), height());
    m_clip->setAnchor(0, 0);
    m_background = RectShape::create(0, 0, width(), height());
    m_background->setAnchor(0, 0);
    m_background->setFillColor(m_options.backgroundColor);
    m_background->setVisible(!m_options.hideBackground);
    m_background->setHitTestable(true);  // touches between the content's objects reach the view
    m_content = Group::create();
    Group::insert(m_clip);
    m_clip->insert(m_background);
    m_clip->insert(m_content);
}

void ScrollView::insert(const std::shared_ptr<DisplayObject>& child) { m_content->insert(child); }
void ScrollView::insert(size_t index, const std::shared_ptr<DisplayObject>& child) {
    m_content->insert(index, child);
}

Point ScrollView::contentPosition() const { return {m_content->x(), m_content->y()}; }

void ScrollView::setScrollWidth(double w) { m_scrollWidth = std::max(0.0, w); }
void ScrollView::setScrollHeight(double h) { m_scrollHeight = std::max(0.0, h); }

double ScrollView::scrollWidth() const {
    Rect extent = m_content->ownBounds();
    return std::max(m_scrollWidth, extent.x + extent.width);
}

double ScrollView::scrollHeight() const {
    Rect extent = m_content->ownBounds();
    return std::max(m_scrollHeight, extent.y + extent.height);
}

void ScrollView::setIsLocked(bool locked) { m_options.isLocked = locked; }

bool ScrollView::enabled(Axis axis) const {
    return axis == X ? !m_options.horizontalScrollDisabled : !m_options.verticalScrollDisabled;
}

bool ScrollView::overflows(Axis axis) const { return lowest(axis) < 0; }

bool ScrollView::scrolls(Axis axis) const {
    // Content that fits across a list stays put sideways; only content that fits both ways
    // bounces along every direction the view allows.
    Axis other = axis == X ? Y : X;
    return enabled(axis) && (overflows(axis) || !(enabled(other) && overflows(other)));
}

double ScrollView::offset(Axis axis) const { return axis == X ? m_content->x() : m_content->y(); }

void ScrollView::setOffset(Axis axis, double v) {
    if (v == offset(axis)) return;
    if (axis == X) m_content->setX(v);
    else m_content->setY(v);
    notifyMoved();
}

double ScrollView::lowest(Axis axis) const {
    return axis == X ? std::min(0.0, width() - scrollWidth()) : std::min(0.0, height() - scrollHeight());
}

void ScrollView::scrollToPosition(std::optional<double> x, std::optional<double> y, int64_t timeMs,
                                  std::function<void()> onComplete) {
    m_rt.transitions().cancelFor(*m_content);
    if (timeMs <= 0) {
        if (x && std::isfinite(*x)) setOffset(X, std::clamp(*x, lowest(X), 0.0));
        if (y && std::isfinite(*y)) setOffset(Y, std::clamp(*y, lowest(Y), 0.0));
        if (onComplete) onComplete();
        return;
    }
    TransitionParams params = motion(timeMs, std::move(onComplete));
    if (x && std::isfinite(*x)) params.x = std::clamp(*x, lowest(X), 0.0);
    if (y && std::isfinite(*y)) params.y = std::clamp(*y, lowest(Y), 0.0);
    m_rt.transitions().to(m_content, std::move(params));
}

bool ScrollView::wantsDrag(const TouchEvent& e) const {
    if (m_options.isLocked || removed() || !stage()) return false;
    double dx = std::abs(e.pos.x - e.start.x), dy = std::abs(e.pos.y - e.start.y);
    return (scrolls(Y) && dy > kDragThreshold && dy >= dx) || (scrolls(X) && dx > kDragThreshold && dx >= dy);
}

void ScrollView::takeFocus(const TouchEvent& e) {
    m_rt.touches().setFocus(shared_from_this(), e.id);
    beginDrag(e);
    moveDrag(e);
}

bool ScrollView::onTouch(const TouchEvent& e) {
    switch (e.phase) {
        case TouchPhase::Began:
            m_rt.touches().setFocus(shared_from_this(), e.id);
            beginDrag(e);
            break;
        case TouchPhase::Moved:
            // A child that took the touch's beginning may let its drag through to here.
            if (m_drag && m_drag->id == e.id) moveDrag(e);
            else takeFocus(e);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (m_drag && m_drag->id == e.id) endDrag(e);
            break;
    }
    return true;
}

void ScrollView::beginDrag(const TouchEvent& e) {
    m_rt.transitions().cancelFor(*m_content);  // a finger stops a glide
    Drag drag{e.id, e.start, {}, {}};
    // Where the finger would have had to start for the content to stand where it is now, so a
    // touch that catches a bouncing view does not make it jump.
    for (Axis axis : {X, Y}) {
        double at = offset(axis), lo = lowest(axis);
        double start = at;
        if (at > 0) start = at / kPull;
        if (at < lo) start = lo + (at - lo) / kPull;
        (axis == X ? drag.contentStart.x : drag.contentStart.y) = start;
    }
    m_drag = std::move(drag);
    notify(ScrollPhase::Began, &e);
}

void ScrollView::moveDrag(const TouchEvent& e) {
    if (!m_drag) return;  // the listener ended it
    addSample(e);
    if (!m_options.isLocked) {
        for (Axis axis : {X, Y}) {
            if (!scrolls(axis)) continue;
            double lo = lowest(axis);
            double raw =
                along(m_drag->contentStart, axis) + along(e.pos, axis) - along(m_drag->fingerStart, axis);
            double next = raw;
            if (raw > 0) next = m_options.isBounceEnabled ? raw * kPull : 0;
            if (raw < lo) next = m_options.isBounceEnabled ? lo + (raw - lo) * kPull : lo;
            double before = offset(axis);
            setOffset(axis, next);
            if (before > lo && before < 0 && (next >= 0 || next <= lo)) notifyLimit(axis, next >= 0);
        }
    }
    notify(ScrollPhase::Moved, &e);
}

void ScrollView::addSample(const TouchEvent& e) {
    auto& samples = m_drag->samples;
    samples.push_back({e.time, e.pos});
    std::erase_if(samples, [&](const Sample& s) { return e.time - s.time > kVelocityWindowMs; });
}

void ScrollView::endDrag(const TouchEvent& e) {
    addSample(e);  // a finger that rested before lifting leaves no speed
    Point speed{velocity(X), velocity(Y)};
    m_drag.reset();
    notify(ScrollPhase::Ended, &e);
    if (m_options.isLocked || removed()) return;
    for (Axis axis : {X, Y}) {
        if (!scrolls(axis) || removed()) continue;
        double at = offset(axis), lo = lowest(axis);
        if (at > 0 || at < lo) {  // pulled beyond an end: back to it
            notifyLimit(axis, at > 0);
            animate(axis, at > 0 ? 0 : lo, kBounceMs, {});
        } else {
            glide(axis, along(speed, axis));
        }
    }
}

double ScrollView::velocity(Axis axis) const {
    const auto& samples = m_drag->samples;
    if (samples.size() < 2) return 0;
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    if (last.time <= first.time) return 0;
    double span = static_cast<double>(last.time - first.time);
    return (along(last.pos, axis) - along(first.pos, axis)) / span;
}

void ScrollView::glide(Axis axis, double speed) {
    if (std::abs(speed) < kMinGlideSpeed) return;
    double at = offset(axis), lo = lowest(axis);
    double distance = speed * kGlideMs / 2;  // an outQuad glide starts at the finger's speed
    double target = at + distance;
    if (target <= 0 && target >= lo) {
        animate(axis, target, kGlideMs, {});
        return;
    }
    bool towardsStart = target > 0;
    double end = towardsStart ? 0 : lo;
    double overshoot = m_options.isBounceEnabled ? std::min(std::abs(target - end) / 4, kMaxOvershoot) : 0;
    double stop = towardsStart ? end + overshoot : end - overshoot;
    // The shorter way to the end takes a share of the glide's time.
    double share = std::abs(stop - at) / std::abs(distance);
    auto timeMs = std::max<int64_t>(kMinGlideMs, std::llround(kGlideMs * share));
    animate(axis, stop, timeMs, [weak = weakSelf(this), axis, towardsStart, end, overshoot] {
        auto self = weak.lock();
        if (!self || self->removed()) return;
        self->notifyLimit(axis, towardsStart);
        if (overshoot > 0 && !self->removed()) self->animate(axis, end, kBounceMs, {});
    });
}

void ScrollView::animate(Axis axis, double target, int64_t timeMs, std::function<void()> onComplete) {
    TransitionParams params = motion(timeMs, std::move(onComplete));
    (axis == X ? params.x : params.y) = target;
    m_rt.transitions().to(m_content, std::move(params));
}

TransitionParams ScrollView::motion(int64_t timeMs, std::function<void()> onComplete) {
    TransitionParams params;
    params.time = timeMs;
    params.easing = easing::outQuad;
    m_moving = true;
    params.onComplete = [weak = weakSelf(this), done = std::move(onComplete)] {
        if (auto self = weak.lock()) self->m_moving = false;
        if (done) done();  // it may start the next motion (a bounce after a glide)
    };
    params.onCancel = [weak = weakSelf(this)] {
        if (auto self = weak.lock()) self->m_moving = false;
    };
    params.onStep = [weak = weakSelf(this)] {
        if (auto self = weak.lock()) self->notifyMoved();
    };
    return params;
}

void ScrollView::notifyMoved() {
    if (!m_options.contentMoved) return;
    auto moved = m_options.contentMoved;  // it may replace itself or remove the view
    moved();
}

void ScrollView::notify(ScrollPhase phase, const TouchEvent* e, ScrollDirection direction) {
    if (!m_options.listener) return;
    auto listener = m_options.listener;  // it may replace itself or remove the view
    ScrollEvent event{phase, e ? e->start : Point{}, e ? e->pos : Point{}, direction, this};
    listener(event);
}

void ScrollView::notifyLimit(Axis axis, bool towardsStart) {
    // Arriving at the start means the content was moving down (or right).
    ScrollDirection direction = towardsStart ? ScrollDirection::Down : ScrollDirection::Up;
    if (axis == X) direction = towardsStart ? ScrollDirection::Right : ScrollDirection::Left;
    notify(ScrollPhase::LimitReached, nullptr, direction);
}

bool passDragToScrollView(const DisplayObject& object, const TouchEvent& e) {
    for (auto p = object.parent(); p; p = p->parent()) {
        auto view = std::dynamic_pointer_cast<ScrollView>(p);
        if (view && view->wantsDrag(e)) {
            view->takeFocus(e);
            return true;
        }
    }
    return false;
}

}  // namespace engine
