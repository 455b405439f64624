// `swipePanel2`: the member's machine faces side by side, one page per "washlist" record, paged
// by dragging sideways over a touch layer that still lets taps reach the faces' price tags and
// menu icons. Each face's channel is subscribed with its handler and named in `connector`.
#pragma once
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/transitions.h"

namespace engine {
class DisplayObject;
class Group;
struct TouchEvent;
}  // namespace engine

namespace app {

class washface2;

class swipePanel2 : public std::enable_shared_from_this<swipePanel2> {
public:
    swipePanel2() = default;  // `new()`
    ~swipePanel2();
    swipePanel2(const swipePanel2&) = delete;
    swipePanel2& operator=(const swipePanel2&) = delete;

    std::shared_ptr<engine::Group> create(double x, double y, const nlohmann::json& records);
    // The page shown, from 1; 0 with no faces.
    int page() const { return m_page; }

private:
    bool onTouch(const engine::TouchEvent& e);
    void follow(double dx);
    void nextPage();
    void previousPage();
    void snapBack();
    // Slides a page's face to `x` (400 ms, exponential ease-out).
    void slide(int page, double x);
    void fadeIn(int page);
    double width() const;

    double m_offset = 0;
    std::vector<std::shared_ptr<washface2>> m_faces;
    std::vector<std::shared_ptr<engine::Group>> m_pages;
    std::vector<engine::Transition> m_moves;
    std::weak_ptr<engine::DisplayObject> m_layer;
    int m_page = 0;
    double m_lastX = 0;  // where the finger was at the previous move
};

}  // namespace app
