// Content area and screen classes.
#include "config.h"

#include <cmath>

namespace app {

ContentArea contentAreaFor(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return {};
    double aspect = static_cast<double>(pixelHeight) / pixelWidth;
    ContentArea area;
    area.width = aspect > 1.5 ? 320 : static_cast<int>(std::ceil(480.0 / aspect - 1e-9));
    area.height = aspect < 1.5 ? 480 : static_cast<int>(std::ceil(320.0 * aspect - 1e-9));
    return area;
}

double densityFor(int pixelWidth) {
    for (double density : {4.0, 3.0, 2.0, 1.5})
        if (pixelWidth / density >= 320) return density;
    return 1;
}

ReportedArea reportedAreaFor(int pixelWidth, int pixelHeight, double density) {
    if (density <= 0) density = densityFor(pixelWidth);
    return {pixelWidth / density, pixelHeight / density, density};
}

int resoFor(int pw, int ph) {
    // Tall phones of 1440 x 2560 are class 5 although they are 1200 or more pixels wide; only
    // shorter wide screens (tablets such as 1200 x 1920) are class 6.
    if (ph > 1920) return 5;
    if (pw >= 1200) return 6;
    if (ph <= 960) return 1;
    if (ph <= 1136) return static_cast<double>(ph) / pw < 1.7 ? 7 : 2;
    if (ph <= 1334) return 3;
    return 4;
}

int underSizeFor(double contentWidth) { return contentWidth < 360 ? 1 : 0; }

double statusBarHeightFor(const std::string& platform, int pixelWidth, int pixelHeight) {
    if (platform == "ios") {
        bool notch = pixelWidth > 0 && static_cast<double>(pixelHeight) / pixelWidth > 2.0;
        return notch ? 44.0 : 20.0;
    }
    return 24.0;
}

}  // namespace app
