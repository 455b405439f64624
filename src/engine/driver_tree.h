// Private to the driver: walking the display tree as a member sees it.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/forward.h"
#include "engine/geometry.h"

namespace engine {

namespace drive {

// Whether `object` shows when its parent does: visible and not fully transparent.
bool shownUnder(const DisplayObject& object, bool parentShown);
// Calls fn for every object of the stage in drawing order (bottom to top), with whether it is
// effectively visible.
void forEachObject(const Stage& stage,
                   const std::function<void(const std::shared_ptr<DisplayObject>&, bool shown)>& fn);
// The topmost effectively visible object showing exactly `text` / with that test name; null
// when there is none.
std::shared_ptr<DisplayObject> findShowing(const Stage& stage, const std::string& text);
std::shared_ptr<DisplayObject> findNamed(const Stage& stage, const std::string& name);

// A short name for the object's kind: group, container, rect, text, image, ...
std::string typeName(const DisplayObject& object);
// x, y, width and height, rounded to a thousandth of a unit so that answers read cleanly.
nlohmann::json boundsJson(const Rect& r);

}  // namespace drive
}  // namespace engine
