// A clipped area whose content a finger drags vertically and / or horizontally, gliding on
// after a quick release and bouncing back from the ends. Objects inserted into it go into its
// content, which grows with them. Touches reach the content first: buttons in it still work,
// and a drag beyond a few units along a scrolling direction hands the touch to the scroll view.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/color.h"
#include "engine/forward.h"
#include "engine/touch.h"
#include "engine/transitions.h"
#include "engine/widgets/widget_group.h"

namespace engine {

enum class ScrollPhase { Began, Moved, Ended, LimitReached };
// The way the content moves: Up when it goes up, that is towards its lower end.
enum class ScrollDirection { Up, Down, Left, Right };

struct ScrollEvent {
    ScrollPhase phase = ScrollPhase::Began;
    Point start, pos;  // the finger, content units (not set for LimitReached)
    // LimitReached: the way the content was moving when it came to an end (Up: the lower end).
    ScrollDirection direction = ScrollDirection::Up;
    ScrollView* target = nullptr;
};

struct ScrollViewOptions {
    double width = 0, height = 0;
    bool horizontalScrollDisabled = false, verticalScrollDisabled = false;
    bool isBounceEnabled = true;
    bool isLocked = false;
    bool hideBackground = false;
    Color backgroundColor{1, 1, 1, 1};
    // Began, Moved and Ended follow the finger. LimitReached comes each time the content arrives
    // at an end: during a drag, on the release of a pull beyond an end, and when a glide stops.
    std::function<void(const ScrollEvent&)> listener;
    // Whenever the content's offset changes: under the finger, gliding, bouncing, scrolled to.
    std::function<void()> contentMoved;
};

class ScrollView : public WidgetGroup {
public:
    static std::shared_ptr<ScrollView> create(Runtime& rt, ScrollViewOptions options);

    // Into the content (Group::insert of the view itself is hidden on purpose).
    void insert(const std::shared_ptr<DisplayObject>& child);
    void insert(size_t index, const std::shared_ptr<DisplayObject>& child);
    const std::shared_ptr<Group>& content() const { return m_content; }

    // The content's offset: 0, 0 at the start, negative when scrolled down or right.
    Point contentPosition() const;
    // Moves the content to the given offset (each limited to the scroll range) in `timeMs`.
    void scrollToPosition(std::optional<double> x, std::optional<double> y, int64_t timeMs = 400,
                          std::function<void()> onComplete = {});
    // The scrolled size is the larger of this and the content's far edge.
    void setScrollWidth(double width);
    void setScrollHeight(double height);
    double scrollWidth() const;
    double scrollHeight() const;
    // True while the content glides, bounces or scrolls to a position on its own.
    bool moving() const { return m_moving; }
    // A locked view reports touches but does not move.
    void setIsLocked(bool locked);
    bool isLocked() const { return m_options.isLocked; }

    // Takes over touch `e.id` from a child (call it from the child's moved phase): the drag
    // starts where the touch began.
    void takeFocus(const TouchEvent& e);
    // Whether a drag that far from its start is this view's to scroll.
    bool wantsDrag(const TouchEvent& e) const;

private:
    enum Axis { X = 0, Y = 1 };
    struct Sample {
        int64_t time;
        Point pos;
    };
    struct Drag {
        int id = 0;
        Point fingerStart;
        Point contentStart;
        std::vector<Sample> samples;  // the last 100 ms of the finger
    };

    ScrollView(Runtime& rt, ScrollViewOptions options);
    void build();
    bool onTouch(const TouchEvent& e);
    void beginDrag(const TouchEvent& e);
    void moveDrag(const TouchEvent& e);
    void endDrag(const TouchEvent& e);
    void addSample(const TouchEvent& e);
    void glide(Axis axis, double velocity);
    void animate(Axis axis, double target, int64_t timeMs, std::function<void()> onComplete);
    bool enabled(Axis axis) const;
    bool overflows(Axis axis) const;
    bool scrolls(Axis axis) const;  // the content follows the finger along `axis`
    double offset(Axis axis) const;
    void setOffset(Axis axis, double v);
    double lowest(Axis axis) const;  // the most negative offset; the highest is 0
    double velocity(Axis axis) const;
    void notify(ScrollPhase phase, const TouchEvent* e, ScrollDirection direction = ScrollDirection::Up);
    void notifyLimit(Axis axis, bool towardsStart);
    void notifyMoved();
    // A transition of the content that reports each of its steps.
    TransitionParams motion(int64_t timeMs, std::function<void()> onComplete);

    Runtime& m_rt;
    ScrollViewOptions m_options;
    std::shared_ptr<Container> m_clip;
    std::shared_ptr<RectShape> m_background;
    std::shared_ptr<Group> m_content;
    double m_scrollWidth = 0, m_scrollHeight = 0;
    std::optional<Drag> m_drag;
    bool m_moving = false;
};

// When `object` lies in a scroll view that wants the drag of `e` (the innermost that does),
// hands the touch to it and answers true.
bool passDragToScrollView(const DisplayObject& object, const TouchEvent& e);

}  // namespace engine
