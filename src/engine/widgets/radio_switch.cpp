// Radio switches: their two looks and the exclusion among siblings.
#include "engine/widgets/radio_switch.h"

#include <algorithm>

#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/widget_style.h"

namespace engine {

namespace {
// The drawn look: a ring, with the theme's dot inside when on.
std::shared_ptr<Group> drawnLook(double w, double h, bool on) {
    auto look = Group::create();
    double r = std::min(w, h) / 2;
    auto ring = Circle::create(w / 2, h / 2, r);
    ring->setFillColor(widget_style::kWhite);
    ring->setStrokeColor(on ? widget_style::kTheme : widget_style::kMuted);
    // The stroke scales with the ring but stays at least 1: a 20 by 20 switch has r = 10 and a
    // stroke of about 1.67.
    ring->setStrokeWidth(std::max(1.0, r / 6));
    look->insert(ring);
    if (on) {
        auto dot = Circle::create(w / 2, h / 2, r * 0.55);
        dot->setFillColor(widget_style::kTheme);
        look->insert(dot);
    }
    return look;
}
}  // namespace

std::shared_ptr<RadioSwitch> RadioSwitch::create(Runtime& rt, RadioSwitchOptions options) {
    auto radio = std::shared_ptr<RadioSwitch>(new RadioSwitch(std::move(options)));
    radio->build(rt);
    // The switch holds this listener, so capturing a shared_ptr here would make it own itself and
    // never be freed.
    radio->setTouchListener([raw = radio.get()](const TouchEvent& e) { return raw->onTouch(e); });
    return radio;
}

// The base class is initialised first, so width and height are read before options is moved from.
RadioSwitch::RadioSwitch(RadioSwitchOptions options)
    : WidgetGroup(std::max(0.0, options.width), std::max(0.0, options.height)),
      m_options(std::move(options)) {}

void RadioSwitch::build(Runtime& rt) {
    double w = width(), h = height();
    if (!m_options.onFile.empty() && !m_options.offFile.empty()) {
        m_onLook = Image::create(rt.assets(), m_options.onFile, m_options.baseDir, w, h);
        m_offLook = Image::create(rt.assets(), m_options.offFile, m_options.baseDir, w, h);
        m_onLook->setAnchor(0, 0);
        m_offLook->setAnchor(0, 0);
    } else {
        m_onLook = drawnLook(w, h, true);
        m_offLook = drawnLook(w, h, false);
    }
    insert(m_offLook);
    insert(m_onLook);
    // show, not setState: the initial state leaves siblings alone, so whoever fills a group should
    // start at most one switch on.
    show(m_options.initialSwitchState);
}

void RadioSwitch::show(bool on) {
    m_on = on;
    m_onLook->setVisible(on);
    m_offLook->setVisible(!on);
}

// Turning a switch off touches no sibling, so a group may end up with none on.
void RadioSwitch::setState(bool on) {
    if (on) {
        if (auto group = parent()) {
            for (const auto& child : group->children()) {
                auto sibling = std::dynamic_pointer_cast<RadioSwitch>(child);
                // Siblings go through show, which neither searches the group again nor calls their
                // onPress. Only direct children of the parent are looked at.
                if (sibling && sibling.get() != this) sibling->show(false);
            }
        }
    }
    show(on);
}

bool RadioSwitch::onTouch(const TouchEvent& e) {
    // Only the beginning is the switch's: the rest of the touch may scroll what holds it.
    if (e.phase != TouchPhase::Began) return false;
    setState(true);
    if (m_options.onPress) {
        // The handler may drop the last owner of the switch; the copy keeps the running function
        // alive when m_options goes with it.
        auto onPress = m_options.onPress;
        onPress(RadioEvent{this, true});
    }
    return true;
}

}  // namespace engine
