// A push button drawn from two pictures (normal and pressed) or from a shape, with an optional
// label. It reports every phase of a touch, shows its pressed look while the finger is over it,
// and hands a drag to the scroll view it lies in, so that content made of buttons still scrolls.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/color.h"
#include "engine/forward.h"
#include "engine/text.h"
#include "engine/touch.h"
#include "engine/widgets/widget_group.h"

namespace engine {

struct ButtonEvent {
    // Began when pressed, Moved while the finger moves, Ended when lifted, Cancelled when the
    // touch was taken away (a scroll view took the drag, or the system cancelled it).
    TouchPhase phase = TouchPhase::Began;
    Point start, pos;     // content units
    bool inside = false;  // the finger is over the button
    Button* target = nullptr;
};

enum class ButtonShape { None, Rect, RoundedRect, Circle };

// A colour while the button rests and while it is pressed.
struct ButtonColors {
    Color normal, pressed;
};

struct ButtonOptions {
    std::string id;
    // Pictures: `defaultFile` while resting, `overFile` (when given) while pressed.
    std::string defaultFile, overFile;
    Folder baseDir = Folder::Resource;
    // Size of the pictures or the shape; pictures keep their own size when both are 0. A button
    // with neither pictures nor shape is as big as its label.
    double width = 0, height = 0;
    // The drawn look, used when there is no `defaultFile`.
    ButtonShape shape = ButtonShape::None;
    double cornerRadius = 0;
    ButtonColors fillColor{{1, 1, 1, 1}, {0.8f, 0.8f, 0.8f, 1}};
    ButtonColors strokeColor{{0, 0, 0, 0}, {0, 0, 0, 0}};
    double strokeWidth = 0;
    // The label, placed by its alignment inside the button and moved by the offsets.
    std::string label;
    std::string font;
    double fontSize = 14;
    ButtonColors labelColor{{0, 0, 0, 1}, {0, 0, 0, 0.5f}};
    TextAlign labelAlign = TextAlign::Center;
    double labelXOffset = 0, labelYOffset = 0;
    // A disabled button lets touches pass to what lies beneath.
    bool isEnabled = true;
    // onPress when the touch begins, onRelease when it ends over the button, onEvent for every
    // phase.
    std::function<void(const ButtonEvent&)> onPress, onRelease, onEvent;
};

class Button : public WidgetGroup {
public:
    static std::shared_ptr<Button> create(Runtime& rt, ButtonOptions options);

    const std::string& id() const { return m_options.id; }
    const std::string& label() const { return m_options.label; }
    void setLabel(const std::string& text);
    bool isEnabled() const { return m_options.isEnabled; }
    // Disabling a pressed button lets go of its touch without an event.
    void setEnabled(bool enabled);
    bool isPressed() const { return m_pressed; }

private:
    Button(Runtime& rt, ButtonOptions options);
    void build();
    void placeLabel();
    void showPressed(bool pressed);
    bool onTouch(const TouchEvent& e);
    bool over(Point pos) const;
    void report(const std::function<void(const ButtonEvent&)>& callback, const TouchEvent& e,
                TouchPhase phase);

    Runtime& m_rt;
    ButtonOptions m_options;
    std::shared_ptr<DisplayObject> m_normalPicture, m_pressedPicture;
    std::shared_ptr<Shape> m_shape;
    std::shared_ptr<Text> m_label;
    bool m_pressed = false;
    bool m_tracking = false;  // a touch that began on the button is still going
    int m_touchId = 0;
};

}  // namespace engine
