// Buttons: building the looks, and following a touch from press to release.
#include "engine/widgets/button.h"

#include <algorithm>

#include "engine/image.h"
#include "engine/runtime.h"
#include "engine/shapes.h"
#include "engine/widgets/scroll_view.h"

namespace engine {

// Builds a button's children once, then drives them from a single touch listener. The options
// decide the look and the size, and later changes go through the same helpers that the build used.
// A touch is followed from its beginning by its id, and the tracking flag says whether later
// phases still belong to the button. Callbacks run after the state and look for that phase are
// set, so they see the button as it now is. The listener holds a plain pointer because the button
// owns it, and a shared one would keep the button alive.
std::shared_ptr<Button> Button::create(Runtime& rt, ButtonOptions options) {
    auto button = std::shared_ptr<Button>(new Button(rt, std::move(options)));
    button->build();
    button->setTouchListener([raw = button.get()](const TouchEvent& e) { return raw->onTouch(e); });
    return button;
}

Button::Button(Runtime& rt, ButtonOptions options)
    : WidgetGroup(0, 0), m_rt(rt), m_options(std::move(options)) {}

// Works out one size from the pictures, the shape or the label, in that order of preference, and
// resizes the group to it before placing the label, which is positioned from that size.
void Button::build() {
    TextStyle style;
    style.font = m_options.font;
    style.fontSize = m_options.fontSize;
    style.color = m_options.labelColor.normal;
    m_label = Text::create(m_rt.assets(), m_options.label, style);

    double w = std::max(0.0, m_options.width), h = std::max(0.0, m_options.height);
    if (!m_options.defaultFile.empty()) {
        Assets& assets = m_rt.assets();
        // Both sides must be positive to scale the picture: 100 by 0 loads it at its own size. The
        // final size is then read back, so the pressed picture gets the same one and the swap
        // doesn't jump.
        auto normal = w > 0 && h > 0 ? Image::create(assets, m_options.defaultFile, m_options.baseDir, w, h)
                                     : Image::create(assets, m_options.defaultFile, m_options.baseDir);
        w = normal->width();
        h = normal->height();
        m_normalPicture = normal;
        if (!m_options.overFile.empty())
            m_pressedPicture = Image::create(assets, m_options.overFile, m_options.baseDir, w, h);
    } else if (m_options.shape != ButtonShape::None) {
        // One missing side is enough to take both from the label, so 200 by 0 doesn't keep its
        // 200.
        if (w <= 0 || h <= 0) {  // a shape without a size wraps its label
            w = m_label->width();
            h = m_label->height();
        }
        switch (m_options.shape) {
            case ButtonShape::Rect:
                m_shape = RectShape::create(0, 0, w, h);
                break;
            case ButtonShape::RoundedRect:
                m_shape = RoundedRect::create(0, 0, w, h, m_options.cornerRadius);
                break;
            case ButtonShape::Circle:
                // The circle is placed by its centre and fits the shorter side: 80 by 40 gives
                // centre (40, 20) and radius 20. That is why it is left out of the corner
                // anchoring below.
                m_shape = Circle::create(w / 2, h / 2, std::min(w, h) / 2);
                break;
            case ButtonShape::None:
                break;
        }
        if (m_options.shape != ButtonShape::Circle) m_shape->setAnchor(0, 0);
        m_shape->setStrokeWidth(m_options.strokeWidth);
    } else {
        w = m_label->width();
        h = m_label->height();
    }
    resize(w, h);

    for (const auto& picture : {m_normalPicture, m_pressedPicture}) {
        if (!picture) continue;
        picture->setAnchor(0, 0);
        insert(picture);
    }
    if (m_shape) insert(m_shape);
    // The label goes in after the pictures and the shape so that it is drawn over them.
    insert(m_label);
    placeLabel();
    showPressed(false);
}

// Anchor and position use the same edge, so a longer text grows away from it. With a width of 200,
// right alignment and an x offset of -10, the text ends at 190.
void Button::placeLabel() {
    double ax = 0.5, x = width() / 2;
    if (m_options.labelAlign == TextAlign::Left) ax = 0, x = 0;
    if (m_options.labelAlign == TextAlign::Right) ax = 1, x = width();
    m_label->setAnchor(ax, 0.5);
    m_label->setPosition(x + m_options.labelXOffset, height() / 2 + m_options.labelYOffset);
}

void Button::setLabel(const std::string& text) {
    m_options.label = text;
    m_label->setText(text);
    // Only a button sized by its label follows the new text; pictures and shapes keep their size.
    // Resizing comes first because placeLabel reads it.
    if (!m_normalPicture && !m_shape) resize(m_label->width(), m_label->height());
    placeLabel();
}

void Button::setEnabled(bool enabled) {
    m_options.isEnabled = enabled;
    if (enabled || !m_tracking) return;
    // With tracking off, onTouch turns down the remaining phases of this touch, so no release is
    // reported.
    m_tracking = false;
    showPressed(false);
}

void Button::showPressed(bool pressed) {
    m_pressed = pressed;
    // A pressed picture exists only together with a normal one. Without it the normal picture
    // stays visible and just the colours change.
    if (m_pressedPicture) {
        m_pressedPicture->setVisible(pressed);
        m_normalPicture->setVisible(!pressed);
    }
    if (m_shape) {
        m_shape->setFillColor(pressed ? m_options.fillColor.pressed : m_options.fillColor.normal);
        m_shape->setStrokeColor(pressed ? m_options.strokeColor.pressed : m_options.strokeColor.normal);
    }
    m_label->setColor(pressed ? m_options.labelColor.pressed : m_options.labelColor.normal);
}

bool Button::over(Point pos) const { return ownBounds().contains(contentToLocal(pos)); }

void Button::report(const std::function<void(const ButtonEvent&)>& callback, const TouchEvent& e,
                    TouchPhase phase) {
    if (!callback) return;
    auto call = callback;  // the callback may replace the options or remove the button
    call(ButtonEvent{phase, e.start, e.pos, over(e.pos), this});
}

bool Button::onTouch(const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) {
        if (!m_options.isEnabled) return false;
        m_tracking = true;
        m_touchId = e.id;
        m_rt.touches().setFocus(shared_from_this(), e.id);
        showPressed(true);
        report(m_options.onPress, e, e.phase);
        report(m_options.onEvent, e, e.phase);
        return true;
    }
    // Phases from another finger, or from a touch already let go, are not handled here.
    if (!m_tracking || e.id != m_touchId) return false;
    switch (e.phase) {
        case TouchPhase::Moved:
            // The scroll view is asked before the look is updated. Once it takes the drag,
            // listeners get Cancelled although the touch itself is in its Moved phase, which is
            // why report takes the phase separately.
            if (passDragToScrollView(*this, e)) {
                m_tracking = false;
                showPressed(false);
                report(m_options.onEvent, e, TouchPhase::Cancelled);
                return true;
            }
            // Sliding off shows the resting look and sliding back the pressed one, while the touch
            // stays tracked throughout.
            showPressed(over(e.pos));
            report(m_options.onEvent, e, e.phase);
            return true;
        case TouchPhase::Ended:
            m_tracking = false;
            showPressed(false);
            if (over(e.pos)) report(m_options.onRelease, e, e.phase);
            report(m_options.onEvent, e, e.phase);
            return true;
        case TouchPhase::Cancelled:
            m_tracking = false;
            showPressed(false);
            report(m_options.onEvent, e, e.phase);
            return true;
        case TouchPhase::Began:
            break;
    }
    return true;
}

}  // namespace engine
