// The window's fit on the desktop.
#include "engine/desktop/window_fit.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kDesktopMargin = 64;      // window pixels kept free for the title bar and the task bar
constexpr double kSmallestScale = 0.1;  // a tiny or unknown screen still gets a usable window
}  // namespace

double fitScale(int pixelWidth, int pixelHeight, int availableWidth, int availableHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return 1.0;
    double byWidth = static_cast<double>(availableWidth - kDesktopMargin) / pixelWidth;
    double byHeight = static_cast<double>(availableHeight - kDesktopMargin) / pixelHeight;
    return std::clamp(std::min(byWidth, byHeight), kSmallestScale, 1.0);
}

}  // namespace engine
