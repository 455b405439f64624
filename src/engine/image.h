// A picture on screen, from a file in one of the app folders, drawn at a given size.
#pragma once
#include <memory>
#include <string>

#include "engine/assets.h"
#include "engine/display_object.h"

namespace engine {

class Image : public DisplayObject {
public:
    // At the picture's natural size (pixels divided by the variant's density).
    static std::shared_ptr<Image> create(Assets& assets, const std::string& file,
                                         Folder folder = Folder::Resource);
    // At the given size in content units.
    static std::shared_ptr<Image> create(Assets& assets, const std::string& file, Folder folder, double width,
                                         double height);
    const std::string& file() const { return m_file; }
    // False when the file was missing or unreadable: the object then draws nothing.
    bool loaded() const { return m_data != nullptr; }
    const std::shared_ptr<ImageData>& data() const { return m_data; }
    void paint(PaintContext& ctx) const override;
    bool opaque() const override;
    bool keepsPaintedPixels() const override { return true; }
    double inkMargin() const override { return 0; }
    // A picture whose corners are clear paints, however it is turned, within the circle that
    // holds what shows of it: a turning drum repaints the rows of that circle, not of its turned box.
    Rect paintedBounds(const Affine& t) const override;

protected:
    Image() = default;
    std::string m_file;
    std::shared_ptr<ImageData> m_data;
};

}  // namespace engine
