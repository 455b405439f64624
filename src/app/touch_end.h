// Screens act when a touch ends on an object: this wires that and reports the touch handled so
// nothing beneath reacts.
#pragma once
#include <functional>
#include <memory>

#include "engine/display_object.h"
#include "engine/touch.h"

namespace app {

inline void onTouchEnded(const std::shared_ptr<engine::DisplayObject>& object, std::function<void()> action) {
    object->setTouchListener([action = std::move(action)](const engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Ended) action();
        return true;
    });
}

}  // namespace app
