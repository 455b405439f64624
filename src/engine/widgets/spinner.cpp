// Spinners: the ring of fading bars and the timer that turns it.
#include "engine/widgets/spinner.h"

#include <algorithm>
#include <cmath>

#include "engine/lifetime.h"
#include "engine/runtime.h"
#include "engine/shapes.h"

namespace engine {

namespace {
constexpr int kBars = 12;
}  // namespace

std::shared_ptr<Spinner> Spinner::create(Runtime& rt, SpinnerOptions options) {
    auto spinner = std::shared_ptr<Spinner>(new Spinner(rt, std::move(options)));
    spinner->build();
    return spinner;
}

Spinner::Spinner(Runtime& rt, SpinnerOptions options)
    : WidgetGroup(std::max(0.0, options.width), std::max(0.0, options.height)), m_rt(rt), m_options(options) {
    if (!(m_options.incrementEvery > 0)) m_options.incrementEvery = 80;
}

Spinner::~Spinner() { m_timer.cancel(); }

void Spinner::build() {
    m_wheel = Group::create();
    m_wheel->setPosition(width() / 2, height() / 2);
    insert(m_wheel);
    double radius = std::min(width(), height()) / 2;
    double barLength = radius * 0.45, barWidth = std::max(1.0, radius * 0.16);
    for (int i = 0; i < kBars; ++i) {
        // Bar i stands at 360 / kBars * i degrees, fainter the further it trails the head.
        auto bar = RoundedRect::create(0, -(radius - barLength / 2), barWidth, barLength, barWidth / 2);
        Color c = m_options.color;
        c.a *= static_cast<float>(1.0 - 0.85 * (kBars - 1 - i) / (kBars - 1));
        bar->setFillColor(c);
        auto arm = Group::create();
        arm->setRotation(360.0 / kBars * i);
        arm->insert(bar);
        m_wheel->insert(arm);
    }
}

double Spinner::angle() const { return m_wheel->rotation(); }

void Spinner::start() {
    if (m_timer.active()) return;
    auto weak = weakSelf(this);
    m_timer = m_rt.timers().performWithDelay(
        m_options.incrementEvery,
        [weak](const TimerEvent&) {
            if (auto self = weak.lock()) self->step();
        },
        0);
}

void Spinner::stop() { m_timer.cancel(); }

void Spinner::step() {
    if (removed()) {  // nothing shows it any more: no reason to keep the frames going
        stop();
        return;
    }
    m_wheel->setRotation(std::fmod(m_wheel->rotation() + m_options.deltaAngle, 360.0));
}

}  // namespace engine
