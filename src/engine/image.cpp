// Pictures: natural or given size.
#include "engine/image.h"

#include <algorithm>
#include <cmath>

#include "engine/image_data.h"
#include "engine/paint_context.h"

namespace engine {

// Builds pictures from data looked up in Assets and paints them stretched over the object's
// bounds. The two factories differ only in where the size comes from: the picture itself or the
// caller. A failed lookup still yields an object, one that paints nothing.
std::shared_ptr<Image> Image::create(Assets& assets, const std::string& file, Folder folder) {
    auto img = std::shared_ptr<Image>(new Image());
    img->m_file = file;
    img->m_data = assets.image(file, folder);
    if (img->m_data) {
        // Pixels become content units: 200 pixels at variantScale 2 give 100 units.
        img->setSize(img->m_data->pixelWidth() / img->m_data->variantScale(),
                     img->m_data->pixelHeight() / img->m_data->variantScale());
    }
    return img;
}

std::shared_ptr<Image> Image::create(Assets& assets, const std::string& file, Folder folder, double width,
                                     double height) {
    auto img = std::shared_ptr<Image>(new Image());
    img->m_file = file;
    img->m_data = assets.image(file, folder);
    img->setSize(width, height);
    return img;
}

void Image::paint(PaintContext& ctx) const {
    if (!m_data) return;
    ctx.drawImage(
        *m_data, ownBounds(),
        {0, 0, static_cast<double>(m_data->pixelWidth()), static_cast<double>(m_data->pixelHeight())});
}

Rect Image::paintedBounds(const Affine& t) const {
    const Rect box = DisplayObject::paintedBounds(t);
    const auto radius = m_data ? m_data->clearRadius() : std::nullopt;
    if (!radius || width() <= 0 || height() <= 0) return box;
    // The circle in the picture's pixels, stretched to the object's box, lies inside a circle of
    // the larger stretch; mapped by `t` it is an ellipse, whose box this is.
    const double r = *radius * std::max(width() / m_data->pixelWidth(), height() / m_data->pixelHeight());
    const Point centre = t.map({width() / 2, height() / 2});
    const double halfHigh = r * std::hypot(t.b, t.d);
    // Qt works out a turned or scaled picture's samples from where each of its rows starts and
    // ends on the device, so a repaint that cut its rows short would round them differently: the
    // circle trims the box above and below only.
    const double top = std::max(box.y, centre.y - halfHigh);
    const double bottom = std::min(box.y + box.height, centre.y + halfHigh);
    if (bottom <= top) return {};
    return {box.x, top, box.width, bottom - top};
}

// Without data nothing is painted, so it cannot count as covering what lies behind.
bool Image::opaque() const { return m_data && m_data->opaque(); }

}  // namespace engine
