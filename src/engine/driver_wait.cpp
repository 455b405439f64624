// Moving the virtual clock for the driver: advance by a time, or until a text or a scene shows.
#include <optional>

#include "engine/driver.h"
#include "engine/driver_commands.h"
#include "engine/driver_tree.h"
#include "engine/runtime.h"

namespace engine::drive {

using nlohmann::json;

namespace {
// Replies from an outside world take real time, while the virtual clock could race through a
// whole timeout before the first byte arrives. So between virtual frames of a wait that is not
// yet met, the network gets up to this much real time (the embedded world is waited for before
// every frame anyway).
constexpr int kIoWaitMs = 2;

// Steps frame by frame until `met` holds; the virtual ms it took, or nothing after `timeoutMs`.
std::optional<int64_t> waitUntil(Runtime& rt, int64_t timeoutMs, const std::function<bool()>& met) {
    int64_t waited = 0;
    while (!met()) {
        if (waited >= timeoutMs) return std::nullopt;
        int64_t step = std::min(kFrameMs, timeoutMs - waited);
        rt.advance(step);
        waited += step;
        if (!met()) rt.awaitIo(kIoWaitMs);
    }
    return waited;
}

json waited(int64_t ms) { return {{"waited_ms", ms}}; }
}  // namespace

void runFrame(Runtime& rt) { rt.advance(kFrameMs); }

void addWaitCommands(Driver& driver, Runtime& rt) {
    driver.addCommand("advance", [&rt](const json& c) {
        rt.advance(durationField(c, "ms"));
        return json::object();
    });

    // From now on the clock follows real time, as without a driver: frames run when something
    // falls due, also while the driver waits for a command (an idle app can then be measured).
    driver.addCommand("live", [&rt](const json&) {
        rt.followRealTime();
        return json::object();
    });

    // The frames run so far and those of them that painted, so that what an idle app did while
    // it was measured can be told.
    driver.addCommand("frames", [&rt](const json&) {
        return json{{"frames", rt.frameCount()}, {"painted", rt.paintedFrames()}};
    });

    driver.addCommand("waitFor", [&rt](const json& c) {
        bool byText = c.contains("text"), byScene = c.contains("scene");
        if (byText == byScene) throw CommandError("waitFor needs either \"text\" or \"scene\"");
        int64_t timeout = durationField(c, "timeout_ms");
        std::string after = " after " + std::to_string(timeout) + " ms";
        if (byText) {
            std::string text = stringField(c, "text");
            auto ms = waitUntil(rt, timeout, [&] { return findShowing(rt.stage(), text) != nullptr; });
            if (!ms) throw CommandError("no visible text \"" + text + "\"" + after);
            return waited(*ms);
        }
        std::string scene = stringField(c, "scene");
        auto& scenes = rt.scenes();
        auto ms = waitUntil(rt, timeout, [&] { return scenes.currentName() == scene && !scenes.changing(); });
        if (!ms)
            throw CommandError("scene \"" + scene + "\" is not showing" + after + " (current: \"" +
                               scenes.currentName() + "\")");
        return waited(*ms);
    });
}

}  // namespace engine::drive
