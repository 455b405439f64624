// Progress bars: the fill follows the fraction.
#include "engine/widgets/progress_view.h"

#include <algorithm>
#include <cmath>

#include "engine/shapes.h"

namespace engine {

// Lays a rounded fill over a full-width rounded track and sizes it from a fraction. build must run
// before the bar is used, because setProgress writes to the fill it makes.
std::shared_ptr<ProgressView> ProgressView::create(ProgressViewOptions options) {
    auto bar = std::shared_ptr<ProgressView>(new ProgressView(options));
    bar->build(options);
    return bar;
}

ProgressView::ProgressView(const ProgressViewOptions& options)
    : WidgetGroup(std::max(0.0, options.width), std::max(0.0, options.height)) {}

void ProgressView::build(const ProgressViewOptions& options) {
    double radius = height() / 2;
    auto track = RoundedRect::create(0, 0, width(), height(), radius);
    track->setAnchor(0, 0);
    track->setFillColor(options.trackColor);
    insert(track);
    m_fill = RoundedRect::create(0, 0, 0, height(), radius);
    m_fill->setAnchor(0, 0);
    m_fill->setFillColor(options.fillColor);
    insert(m_fill);
    setProgress(0);
}

void ProgressView::setProgress(double fraction) {
    // std::clamp would hand NaN straight back, so it is caught first.
    m_progress = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    double w = width() * m_progress;
    m_fill->setWidth(w);
    // A short fill gets a smaller radius: at 200 by 8, 0.02 gives width 4 and radius 2.
    m_fill->setCornerRadius(std::min(height(), w) / 2);
    m_fill->setVisible(w > 0);
}

}  // namespace engine
