// The content area: every position and size is in content units, sized from the device's
// pixels before the first frame; and the screen classes `reso` and `underSize`.
#pragma once
#include <string>

namespace app {

// The content area the app asks for, in whole units.
struct ContentArea {
    int width = 320;
    int height = 480;
};

// The content area the platform reports: the device's pixels over its density.
struct ReportedArea {
    double width = 320, height = 480;
    double density = 2;  // pixels per content unit
};

constexpr int kFrameRate = 60;

// 320 wide on tall screens (aspect above 1.5), 480 high on wide ones, both at exactly 1.5.
ContentArea contentAreaFor(int pixelWidth, int pixelHeight);
// The density a phone of that width has when none is given: the largest of 1, 1.5, 2, 3 and 4
// that leaves it at least 320 units wide.
double densityFor(int pixelWidth);
// The area adapted to the device as a phone adapts it; density <= 0 chooses it by densityFor.
ReportedArea reportedAreaFor(int pixelWidth, int pixelHeight, double density);
// Screen-size class 1 to 7 from the device's pixel sizes.
int resoFor(int pixelWidth, int pixelHeight);
// 1 when the content width is below 360.
int underSizeFor(double contentWidth);
// The system status bar's height in content units for a simulated phone: 24 dp on Android, 20 pt
// on iOS, 44 pt on iOS phones taller than 2:1 (with a notch).
double statusBarHeightFor(const std::string& platform, int pixelWidth, int pixelHeight);

}  // namespace app
