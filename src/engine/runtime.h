// The engine's one runtime per process: clock, timers, transitions, the stage, touches, scenes,
// native pieces, system, assets, console and trusted authorities, and the frame that drives them. Live mode
// ticks at 60 Hz while anything moves; headless mode moves only when told to advance.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/natives.h"
#include "engine/scene_manager.h"
#include "engine/stage.h"
#include "engine/system.h"
#include "engine/timers.h"
#include "engine/touch.h"
#include "engine/transitions.h"
#include "engine/trusted_authorities.h"

namespace engine {

struct RuntimeOptions {
    bool headless = true;
    double contentWidth = 320, contentHeight = 480;      // the reported area screens lay out from
    double requestedWidth = 320, requestedHeight = 480;  // the area the app asked for
    int pixelWidth = 640, pixelHeight = 960;
    Folders folders;
    DeviceInfo device;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    bool headless() const { return m_options.headless; }
    const RuntimeOptions& options() const { return m_options; }
    // Pixels per content unit of the device.
    double pixelsPerUnit() const;

    Clock& clock() { return m_clock; }
    TimerQueue& timers() { return m_timers; }
    Transitions& transitions() { return m_transitions; }
    Stage& stage() { return m_stage; }
    TouchDispatcher& touches() { return m_touches; }
    SceneManager& scenes() { return m_scenes; }
    Natives& natives() { return m_natives; }
    System& system() { return m_system; }
    Assets& assets() { return m_assets; }
    Console& console() { return m_console; }
    // Authorities that servers may present besides the system's; the HTTP client and the web
    // views trust them.
    TrustedAuthorities& trustedAuthorities() { return m_trusted; }

    // Runs fn at the start of the next frame.
    void defer(std::function<void()> fn);
    // Runs fn once the first frame has painted, for start-up work that frame does not need: live,
    // on the event loop right after it (its pixels are painted and the window's update queued);
    // headless, before the next frame settles, so what fn starts answers within that frame.
    void afterFirstFrame(std::function<void()> fn);
    // Queues a touch from the window or the driver for the next frame.
    void queueTouch(TouchPhase phase, Point pos, int id = 0);
    // Runs fn now, sending what it throws to the unhandled-error hook. Every callback that
    // arrives from outside a frame (network, real-time messages) goes through this.
    void guard(const std::function<void()>& fn);

    // One frame at the clock's time + stepMs (the order is written at its top).
    void frame(int64_t stepMs);
    // Headless: runs the frames of `ms` (16 and 17 ms steps, the remainder last), delivering
    // pending I/O between them.
    void advance(int64_t ms);
    // Live: keeps frames running while anything moves or a timer waits; `requestFrame` wakes it.
    void requestFrame();
    // Headless without the driver: from now on the clock follows real time as in live mode,
    // with frames only while something needs them.
    void followRealTime();
    // Live: real milliseconds until the next scheduled frame; -1 while none is (idle).
    int nextFrameInMs() const;
    // Called after a frame that painted something (the window repaints itself then).
    void setPaintListener(std::function<void()> l) { m_paint = std::move(l); }
    // While the paint listener runs: the parts of the content (in content units) that changed
    // since the frame painted before; the whole content on the first.
    const std::vector<Rect>& paintDamage() const { return m_damage; }
    // Delivers pending Qt events without running a frame (headless I/O).
    void deliverIo();
    // Delivers Qt events as they come for up to maxMs of real time, returning after the first.
    void awaitIo(int maxMs);
    // Headless: before each frame `advance` waits until this holds: the world the app talks to
    // has nothing left to do for it. A stuck world holds a frame back 5 s of real time at most;
    // then frames run as they come until it holds again.
    void setSettledCheck(std::function<bool()> settled) { m_settled = std::move(settled); }
    // Frames run so far, and how many of them had something to paint.
    uint64_t frameCount() const { return m_frames; }
    uint64_t paintedFrames() const { return m_painted; }

private:
    struct Live;
    void startLive();
    RuntimeOptions m_options;
    Console m_console;
    Clock m_clock;
    TimerQueue m_timers;
    Transitions m_transitions;
    Stage m_stage;
    TouchDispatcher m_touches;
    SceneManager m_scenes;
    Natives m_natives;
    System m_system;
    Assets m_assets;
    TrustedAuthorities m_trusted;
    std::vector<std::function<void()>> m_deferred;
    std::vector<std::function<void()>> m_afterFirstFrame;
    void runAfterFirstFrame();
    struct QueuedTouch {
        TouchPhase phase;
        Point pos;
        int id;
    };
    std::vector<QueuedTouch> m_queuedTouches;
    void settle();

    std::function<void()> m_paint;
    std::vector<Rect> m_damage;
    std::function<bool()> m_settled;
    bool m_stuck = false, m_toldStuck = false;
    std::unique_ptr<Live> m_live;
    uint64_t m_frames = 0, m_painted = 0;
    int m_stepIndex = 0;
    bool m_inFrame = false;
};

}  // namespace engine
