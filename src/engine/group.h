// Groups hold children in drawing order; a container is a group that clips to its own size.
#pragma once
#include <memory>
#include <vector>

#include "engine/display_object.h"

namespace engine {

class Group : public DisplayObject {
public:
    static std::shared_ptr<Group> create();

    // Adds on top (or at index, 0 being the bottom); a child that has a parent moves here.
    void insert(const std::shared_ptr<DisplayObject>& child);
    void insert(size_t index, const std::shared_ptr<DisplayObject>& child);
    void remove(const std::shared_ptr<DisplayObject>& child);
    void removeAll();
    size_t numChildren() const { return m_children.size(); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return m_children; }
    std::shared_ptr<DisplayObject> child(size_t index) const;
    void toFront(const std::shared_ptr<DisplayObject>& child);
    void toBack(const std::shared_ptr<DisplayObject>& child);

    // A group's size is the extent of its visible children; it cannot be set.
    double width() const override { return childExtent().width; }
    double height() const override { return childExtent().height; }
    void setWidth(double) override {}
    void setHeight(double) override {}
    Rect ownBounds() const override { return childExtent(); }
    Point anchorOffset() const override { return {}; }
    void attachStage(Stage* stage) override;

    // Clipping: only containers clip.
    virtual bool clips() const { return false; }
    virtual Rect clipRect() const { return {}; }

protected:
    Group() {
        m_isGroup = true;
        setAnchor(0, 0);
    }
    Rect childExtent() const;

private:
    std::vector<std::shared_ptr<DisplayObject>> m_children;
};

// A group that shows only what lies inside its own width and height (centred on its anchor).
class Container : public Group {
public:
    static std::shared_ptr<Container> create(double width, double height);
    double width() const override { return DisplayObject::width(); }
    double height() const override { return DisplayObject::height(); }
    void setWidth(double w) override { DisplayObject::setWidth(w); }
    void setHeight(double h) override { DisplayObject::setHeight(h); }
    Rect ownBounds() const override;
    bool clips() const override { return true; }
    Rect clipRect() const override { return ownBounds(); }

protected:
    Container() { setAnchor(0.5, 0.5); }
};

}  // namespace engine
