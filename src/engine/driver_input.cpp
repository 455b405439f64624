// What the driver does as a member would: tap, drag, type into a field, answer an alert, and
// send system events and keys. Each runs the frames that dispatch it.
#include <algorithm>
#include <map>

#include "engine/driver.h"
#include "engine/driver_commands.h"
#include "engine/driver_tree.h"
#include "engine/runtime.h"

namespace engine::drive {

using nlohmann::json;

namespace {
// Finger down for this long: a tap, well under the dispatcher's limit for one.
constexpr int64_t kTapHoldMs = 50;

// Picks the point to touch. "text" wins over "name", and "name" over coordinates, when a command
// carries several of them.
Point tapTarget(Runtime& rt, const json& c) {
    std::shared_ptr<DisplayObject> target;
    if (c.contains("text")) {
        std::string text = stringField(c, "text");
        target = findShowing(rt.stage(), text);
        // Text in a member's sight is preferred; only when none matches is the same string tried
        // as a test name, so "text" can also reach an object that shows no text.
        if (!target) target = findNamed(rt.stage(), text);
        if (!target) throw CommandError("nothing visible shows \"" + text + "\"");
    } else if (c.contains("name")) {
        std::string name = stringField(c, "name");
        target = findNamed(rt.stage(), name);
        if (!target) throw CommandError("nothing visible is named \"" + name + "\"");
    } else if (c.contains("x") || c.contains("y")) {
        // One coordinate is enough to get here, and numberField then reports the other one as
        // missing.
        return {numberField(c, "x"), numberField(c, "y")};
    } else {
        throw CommandError("tap needs \"text\", \"name\" or \"x\" and \"y\"");
    }
    // The touch lands in the middle of the bounds: x 10 with width 40 gives 30. The point is not
    // checked against what lies above the object.
    Rect b = target->contentBounds();
    return {b.x + b.width / 2, b.y + b.height / 2};
}

// The two touches must be split by an advance: the first one dispatches the press and lets the
// hold time pass, and the closing frame dispatches the release at the same point.
json tap(Runtime& rt, const json& c) {
    Point at = tapTarget(rt, c);
    rt.queueTouch(TouchPhase::Began, at);
    rt.advance(kTapHoldMs);
    rt.queueTouch(TouchPhase::Ended, at);
    runFrame(rt);
    return {{"x", at.x}, {"y", at.y}};
}

json drag(Runtime& rt, const json& c) {
    Point from{numberField(c, "x1"), numberField(c, "y1")};
    Point to{numberField(c, "x2"), numberField(c, "y2")};
    int64_t ms = durationField(c, "ms");
    // Rounds up to whole frames: 40 ms gives (40 + 15) / 16 = 3 steps. The minimum of 1 keeps a
    // drag of 0 ms moving and avoids dividing by zero below.
    int64_t steps = std::max<int64_t>(1, (ms + kFrameMs - 1) / kFrameMs);
    rt.queueTouch(TouchPhase::Began, from);
    // Taking differences of rounded-down totals loses no time: 40 ms in 3 steps advances 13, 13
    // and 14. For 0 ms the single step still advances by 1 ms.
    for (int64_t i = 1; i <= steps; ++i) {
        // Each frame dispatches the position queued before it; the slices add up to `ms`.
        rt.advance(std::max<int64_t>(1, ms * i / steps - ms * (i - 1) / steps));
        double f = static_cast<double>(i) / static_cast<double>(steps);
        // In the last step f is 1, so the final move is queued at `to`. It is dispatched together
        // with the release by the frame after the loop.
        rt.queueTouch(TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    rt.queueTouch(TouchPhase::Ended, to);
    runFrame(rt);
    return json::object();
}

// The fields and the target are all checked before anything changes, so a rejected command leaves
// focus and text alone.
json type(Runtime& rt, const json& c) {
    int id = intField(c, "field");
    std::string text = stringField(c, "text");
    bool submit = boolField(c, "submit", false);
    auto field = rt.natives().field(id);
    if (!field) throw CommandError("no text field has id " + std::to_string(id));
    if (!field->effectivelyVisible())
        throw CommandError("text field " + std::to_string(id) + " is not visible");
    if (!field->isEditable()) throw CommandError("text field " + std::to_string(id) + " is not editable");
    // The order follows a person's: focus first, then the text, then the optional submit, which
    // therefore comes after the new text is in.
    rt.guard([&] {
        rt.natives().setKeyboardFocus(field);
        field->userTyped(text);
        if (submit) field->userSubmitted();
    });
    runFrame(rt);
    // Read back after the frame, so the answer tells what the field holds by then, which need not
    // be the text that was sent.
    return {{"text", field->text()}};
}

// Buttons are numbered from 1, and the answer is checked against the last alert in the list.
json answer(Runtime& rt, const json& c) {
    int button = intField(c, "button");
    const auto& alerts = rt.natives().alerts();
    if (alerts.empty()) throw CommandError("no alert is showing");
    // An alert without buttons counts as having one, so button 1 is accepted for it.
    size_t count = std::max<size_t>(1, alerts.back().buttons.size());
    // The test for less than 1 comes first, so a negative number never reaches the unsigned cast.
    if (button < 1 || static_cast<size_t>(button) > count)
        throw CommandError("button must be 1 to " + std::to_string(count) + " for alert \"" +
                           alerts.back().title + "\"");
    rt.guard([&] { rt.natives().answer(button); });
    runFrame(rt);
    return json::object();
}

// Maps the driver's short event names to the engine's event types; a name outside the table is an
// error, not an event passed on as it is.
json systemEvent(Runtime& rt, const json& c) {
    static const std::map<std::string, std::string> kTypes = {{"start", "applicationStart"},
                                                              {"resume", "applicationResume"},
                                                              {"suspend", "applicationSuspend"},
                                                              {"exit", "applicationExit"}};
    std::string name = stringField(c, "name");
    auto type = kTypes.find(name);
    if (type == kTypes.end())
        throw CommandError("unknown event \"" + name + "\": use start, resume, suspend or exit");
    // Unlike a touch, the event is dispatched at once instead of being queued; the frame
    // afterwards lets its effects run.
    rt.system().dispatchSystemEvent({type->second});
    runFrame(rt);
    return json::object();
}

json key(Runtime& rt, const json& c) {
    std::string name = stringField(c, "name");
    if (name.empty()) throw CommandError("field \"name\" must name a key");
    // Both phases go out before the next frame. They are kept in separate variables because a
    // direct || of the two calls would skip "up" whenever "down" was handled.
    bool down = rt.system().dispatchKey({name, "down"});
    bool up = rt.system().dispatchKey({name, "up"});
    runFrame(rt);
    return {{"handled", down || up}};
}
}  // namespace

// The handlers keep a reference to the runtime, so it must outlive the driver that stores them.
void addInputCommands(Driver& driver, Runtime& rt) {
    driver.addCommand("tap", [&rt](const json& c) { return tap(rt, c); });
    driver.addCommand("drag", [&rt](const json& c) { return drag(rt, c); });
    driver.addCommand("type", [&rt](const json& c) { return type(rt, c); });
    driver.addCommand("answer", [&rt](const json& c) { return answer(rt, c); });
    driver.addCommand("event", [&rt](const json& c) { return systemEvent(rt, c); });
    driver.addCommand("key", [&rt](const json& c) { return key(rt, c); });
}

}  // namespace engine::drive
