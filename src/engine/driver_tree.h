// Private to the driver: walking the display tree as a member sees it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/forward.h"
#include "engine/geometry.h"

namespace engine {

namespace drive {

// One object as the walk over the stage finds it.
struct Sighting {
    std::shared_ptr<DisplayObject> object;
    bool shown = false;  // visible through its whole parent chain and not fully transparent
    double alpha = 1;    // the product of the alphas on its chain
    Rect bounds;         // in content units
    Rect view;           // what the content area and the clipping containers above it leave
    size_t end = 0;      // the index after its last descendant
};

// Every object of the stage in drawing order (bottom to top; a group before its children).
std::vector<Sighting> sightings(const Stage& stage);
// Whether an opaque object or a modal backdrop drawn above entry i lies over all of its bounds.
bool covered(const std::vector<Sighting>& all, size_t i);
// Shown, at least partly in view, and not covered: a member can see it.
bool inSight(const std::vector<Sighting>& all, size_t i);

// The topmost object in a member's sight showing exactly `text`; the topmost shown object with
// that test name; null when there is none.
std::shared_ptr<DisplayObject> findShowing(const Stage& stage, const std::string& text);
std::shared_ptr<DisplayObject> findNamed(const Stage& stage, const std::string& name);

// A short name for the object's kind: group, container, rect, text, image, ...
std::string typeName(const DisplayObject& object);
// x, y, width and height, rounded to a thousandth of a unit so that answers read cleanly.
nlohmann::json boundsJson(const Rect& r);

}  // namespace drive
}  // namespace engine
