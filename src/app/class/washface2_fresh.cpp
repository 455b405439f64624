// How fresh a face's state is: "updated N s ago" once the machine has been quiet for a minute,
// and the "no signal" mark after five minutes, while its cycle should be running.
#include <algorithm>
#include <cmath>
#include <string>

#include "class/washface2.h"
#include "engine/group.h"
#include "engine/runtime.h"
#include "engine/text.h"
#include "lib_language.h"
#include "lib_runtime.h"
#include "lib_util_time.h"

namespace app {

namespace {

constexpr double kQuietS = 60, kNoSignalS = 300, kMinutesFromS = 120;
constexpr int64_t kCheckMs = 1000;

std::string withNumber(const std::string& key, int64_t n) {
    std::string text = dict(key);
    if (auto at = text.find("{n}"); at != std::string::npos) text.replace(at, 3, std::to_string(n));
    return text;
}

std::string quietText(double seconds) {
    if (seconds <= kQuietS) return "";
    // A machine's own timestamp may lie ages back: held within what a double counts exactly.
    const auto s = static_cast<int64_t>(std::min(seconds, 9007199254740992.0));
    return s < kMinutesFromS ? withNumber("face_updated_s", s) : withNumber("face_updated_min", s / 60);
}

}  // namespace

// A message's own `timestamp` says when the machine sent it; a stored message may be old.
void washface2::heard(const nlohmann::json& message) {
    const double now = wallNow();
    auto sent = message.find("timestamp");
    m_heardAt = sent != message.end() && sent->is_number() && std::isfinite(sent->get<double>())
                    ? std::min(now, sent->get<double>())
                    : now;
    showFreshness();
}

void washface2::showFreshness() {
    if (!m_cycleOn) {
        m_freshness.cancel();
        m_fresh->setText("");
        m_noSignal->setVisible(false);
        return;
    }
    const double quiet = std::floor(wallNow() - m_heardAt);
    m_fresh->setText(quietText(quiet));
    m_noSignal->setVisible(quiet >= kNoSignalS);
    if (m_freshness.active()) return;
    m_freshness = rt().timers().performWithDelay(
        kCheckMs,
        [weak = weak_from_this()](const engine::TimerEvent&) {
            if (auto self = weak.lock()) self->showFreshness();
        },
        0);
}

}  // namespace app
