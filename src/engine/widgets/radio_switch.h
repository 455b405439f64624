// A radio switch: touching it turns it on and turns off every other radio switch in the same
// parent group, so each set of choices lives in a group of its own. Drawn as a ring with a dot,
// or from two pictures.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/color.h"
#include "engine/forward.h"
#include "engine/touch.h"
#include "engine/widgets/widget_group.h"

namespace engine {

struct RadioEvent {
    RadioSwitch* target = nullptr;
    bool isOn = true;
};

struct RadioSwitchOptions {
    std::string id;
    double width = 20, height = 20;
    bool initialSwitchState = false;
    // Pictures for the two states; the drawn look when either is missing.
    std::string onFile, offFile;
    Folder baseDir = Folder::Resource;
    // Called when a touch begins on the switch (which is then on).
    std::function<void(const RadioEvent&)> onPress;
};

class RadioSwitch : public WidgetGroup {
public:
    static std::shared_ptr<RadioSwitch> create(Runtime& rt, RadioSwitchOptions options);

    const std::string& id() const { return m_options.id; }
    bool isOn() const { return m_on; }
    // As the program sets it: no onPress; turning one on still turns its siblings off.
    void setState(bool on);

private:
    explicit RadioSwitch(RadioSwitchOptions options);
    void build(Runtime& rt);
    void show(bool on);
    bool onTouch(const TouchEvent& e);

    RadioSwitchOptions m_options;
    std::shared_ptr<DisplayObject> m_onLook, m_offLook;
    bool m_on = false;
};

}  // namespace engine
