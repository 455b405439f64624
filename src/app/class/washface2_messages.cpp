// A face's message handler: lamps, the phase highlight, the countdown and the drum.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "class/face_cycles.h"
#include "class/finish_notice.h"
#include "class/washface2.h"
#include "engine/easing.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "lib_runtime.h"
#include "lib_util_time.h"

namespace app {

namespace {

using nlohmann::json;

// The countdown and its tick limit both count in seconds, so this period must stay one second:
// startCountdown passes the duration in seconds directly as the number of ticks.
constexpr int64_t kTickMs = 1000;
constexpr int64_t kDrumTurnMs = 7500, kDrumDelayMs = 500;
// Three full turns, so each repeat ends at the angle it began with and the loop shows no jump;
// over 7500 ms that is 2.5 s a turn.
constexpr double kDrumTurn = 1080;
constexpr engine::Color kCountdownCyan{0x65 / 255.f, 0xDB / 255.f, 0xDD / 255.f, 1};

// A missing key or a value that is not a string simply compares unequal, so an incomplete message
// leaves the lamps and the cycle as they were.
bool is(const json& message, const char* key, const char* value) {
    auto found = message.find(key);
    return found != message.end() && *found == value;
}

// Missing, non-numeric and non-finite values all come back empty, which lets callers choose their
// own fallback with value_or.
std::optional<double> number(const json& message, const char* key) {
    auto found = message.find(key);
    if (found == message.end() || !found->is_number()) return std::nullopt;
    double v = found->get<double>();
    return std::isfinite(v) ? std::optional(v) : std::nullopt;
}

}  // namespace

void washface2::onMessage(const std::optional<json>& message) {
    if (!message || !message->is_object()) return;
    const json& m = *message;
    // Any object message counts as a sign of life, even one without a known state, so freshness is
    // updated before the fields are looked at.
    heard(m);
    if (is(m, "doorstate", "close")) m_lamps[kDoor].set(true);
    else if (is(m, "doorstate", "open")) m_lamps[kDoor].set(false);
    if (is(m, "doorlock", "lock")) m_lamps[kLock].set(true);
    else if (is(m, "doorlock", "unlock")) m_lamps[kLock].set(false);
    if (is(m, "power", "on")) {
        m_lamps[kPower].set(true);
        // An absent `broadcast` counts as 0 here.
        if (number(m, "broadcast").value_or(0) == 0) highlight(1);
    } else if (is(m, "power", "off")) {
        m_lamps[kPower].set(false);
    }
    if (is(m, "machinestate", "running")) onRunning(m);
    else if (is(m, "machinestate", "finished")) finished();
    else if (is(m, "machinestate", "powerfail") || is(m, "machinestate", "pause")) {
        // The cycle must end before stopCountdown, which refreshes the freshness display: with the
        // cycle off, that clears the text, hides the mark and stops its timer.
        endCycle();
        stopCountdown();
        pauseDrum();
    }
}

// A dryer runs only with `pauseStatus` 0; every other machine type counts as a washer.
void washface2::onRunning(const json& m) {
    // An absent `pauseStatus` is an empty optional and differs from 0.0, so a dryer message
    // without it is ignored too.
    if (m_machine.dryer() && number(m, "pauseStatus") != 0.0) return;
    const auto period = number(m, "period");
    if (!period) return;
    const double counter = number(m, "counter").value_or(0);
    // With a positive counter the remaining time runs from the message's own timestamp, otherwise
    // the whole period runs from `starttime`. For example, period 2400 and counter 600 give a
    // duration of 1800 from the timestamp.
    const double start = (counter > 0 ? number(m, "timestamp") : number(m, "starttime")).value_or(wallNow());
    const double duration = *period - counter;
    m_lamps[kTimer].set(true);
    turnDrum();

    // The same cycle reported again (a newer state, the stored one, or a face rebuilt by a
    // reload) keeps its countdown and its phase.
    const double end = start + duration;
    if (m_countdown.active() && sameEnd(end, m_start + m_duration)) return;
    // A rebuilt face has no active countdown of its own, so the row comes from the remembered
    // cycle if its end matches; otherwise the phases start at row 2.
    const auto seen = seenCycle(m_machine.channel);
    startCountdown(start, duration,
                   seen && sameEnd(seen->end, end) ? std::optional(seen->row) : std::nullopt);
}

void washface2::startCountdown(double start, double duration, std::optional<int> continueAt) {
    m_countdown.cancel();
    // Start, duration and the cycle flag must be set before highlight, which stores the cycle's
    // end and row only while the flag is on.
    m_start = start;
    m_duration = duration;
    m_cycleOn = true;
    m_time->setColor(kCountdownCyan);
    highlight(continueAt.value_or(2));
    // One tick a second; a duration from outside may be far beyond any cycle (even infinite).
    const int ticks = static_cast<int>(
        std::clamp(std::ceil(duration), 1.0, static_cast<double>(std::numeric_limits<int>::max())));
    m_countdown = rt().timers().performWithDelay(
        kTickMs,
        [weak = weak_from_this()](const engine::TimerEvent&) {
            if (auto self = weak.lock()) self->tick();
        },
        ticks);
    // The first tick comes a second later, so a continued cycle shows its time at once.
    if (continueAt) m_time->setText(counterToClock(start, duration));
    showFreshness();
}

// Running out of time only stops the clock; the cycle stays on until a state message ends it, so
// freshness is still watched. With start 1000, duration 1800 and now 2200, 600 remain.
void washface2::tick() {
    const double now = std::floor(wallNow());
    const double remaining = m_start + m_duration - now;
    if (remaining < 0) {
        m_time->setText("00:00");
        m_countdown.cancel();
    } else {
        m_time->setText(counterToClock(m_start, m_duration));
    }
    if (m_machine.dryer()) {
        // Exactly 600 matches neither branch and keeps the current row. For washers the same holds
        // at 300, and from 900 upwards the row set at the start stays.
        if (remaining > 600) highlight(3);
        else if (remaining < 600) highlight(4);
    } else if (remaining > 300 && remaining < 900) {
        highlight(3);
    } else if (remaining > 0 && remaining < 300) {
        highlight(4);
    }
}

void washface2::stopCountdown() {
    m_countdown.cancel();
    m_time->setText("00:00");
    showFreshness();
}

void washface2::finished() {
    // Ending the cycle first keeps highlight from remembering the finished one again, and its
    // result must be taken now because a second call would return false.
    const bool wasRunning = endCycle();
    highlight(5);
    m_lamps[kTimer].set(false);
    stopCountdown();
    pauseDrum();
    // Told once per cycle: the repeated "finished" states and a rebuilt face remember nothing.
    if (wasRunning && m_machine.own) noticeFinished(m_machine.dryer(), m_machine.number);
}

// Both steps run into locals before the `||`, since short-circuiting would skip one reset. The
// remembered half lets a rebuilt face, whose own flag is still off, report a cycle that was
// running.
bool washface2::endCycle() {
    const bool remembered = forgetCycle(m_machine.channel);
    const bool wasOn = std::exchange(m_cycleOn, false);
    return remembered || wasOn;
}

// `row` must be 1 to 5, as it indexes the rows less one. The cycle is remembered before the early
// return, so a changed end is stored even when the row stays the same.
void washface2::highlight(int row) {
    if (m_cycleOn) rememberCycle(m_machine.channel, {m_start + m_duration, row});
    if (row == m_row && m_bar->isVisible()) return;
    m_row = row;
    for (int i = 0; i < 5; ++i) {
        m_rows[i].normal->setVisible(i + 1 != row);
        m_rows[i].highlighted->setVisible(i + 1 == row);
    }
    m_bar->setVisible(true);
    // The previous slide is cancelled so that two transitions never pull the bar towards different
    // rows.
    m_barSlide.cancel();
    m_barSlide = rt().transitions().to(m_bar, {.y = m_rows[row - 1].normal->y() + 2});
}

void washface2::turnDrum() {
    // Repeated running messages resume the existing turn instead of stacking a second one on the
    // drum.
    if (m_drumTurn.active()) {
        m_drumTurn.resume();
        return;
    }
    m_drumTurn = rt().transitions().to(m_drum, {.rotation = m_drum->rotation() + kDrumTurn,
                                                .time = kDrumTurnMs,
                                                .delay = kDrumDelayMs,
                                                .iterations = 0});
}

void washface2::pauseDrum() { m_drumTurn.pause(); }

}  // namespace app
