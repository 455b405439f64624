// An entry box of the login panel: a rounded outline holding an icon, a placeholder and the
// native entry. The placeholder hides while the member edits and comes back when the entry is
// left empty.
#pragma once
#include <memory>
#include <string>

#include "engine/forward.h"
#include "engine/text_field.h"

namespace app {

struct LoginBoxLook {
    std::string icon;         // picture file
    std::string placeholder;  // shown text
    bool secure = false;
    engine::InputType inputType = engine::InputType::Default;
    std::string testName;  // of the entry
    std::string text;      // what the entry starts with (the placeholder hides then)
};

// Builds the box centred at (x, y), `width` wide, into `parent`; returns its entry.
std::shared_ptr<engine::TextField> addLoginBox(engine::Group& parent, double x, double y, double width,
                                               const LoginBoxLook& look);

}  // namespace app
