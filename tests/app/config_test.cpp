// Content area, screen class and narrow-screen flag from the device's pixels.
#include <gtest/gtest.h>

#include "config.h"

namespace app {

// Runs the screen-size functions over tables of device pixels, where each row holds the input and
// the expected result. The functions keep no state between rows, so order doesn't matter, and a
// failure prints the size it came from.
struct ResoCase {
    int pw, ph, reso;
};

TEST(Config, ResoClassifiesDevicePixelSizes) {
    // Several rows sit one pixel off another to pin the edges: 750x1334 gives 3 but 750x1335 gives
    // 4, and 1200x1920 gives 6 but 1199x1920 gives 4.
    const ResoCase cases[] = {
        {640, 960, 1},   {640, 1136, 2}, {750, 1136, 7}, {750, 1334, 3},  {1080, 1920, 4}, {1440, 2560, 5},
        {1200, 1920, 6}, {640, 961, 7},  {750, 1335, 4}, {1080, 1921, 5}, {1199, 1920, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(resoFor(c.pw, c.ph), c.reso) << c.pw << "x" << c.ph;
}

struct AreaCase {
    int pw, ph, width, height;
};

TEST(Config, ContentAreaFollowsTheAspect) {
    // Tall screens are 320 wide with the height rounded up: 320 * 1334 / 750 is 569.17, giving
    // 570. The squatter 1536x2048 keeps the height at 480 and widens to 360.
    const AreaCase cases[] = {
        {1080, 2160, 320, 640}, {1536, 2048, 360, 480}, {1080, 1920, 320, 569},
        {640, 960, 320, 480},   {750, 1334, 320, 570},
    };
    for (const auto& c : cases) {
        auto area = contentAreaFor(c.pw, c.ph);
        EXPECT_EQ(area.width, c.width) << c.pw << "x" << c.ph;
        EXPECT_EQ(area.height, c.height) << c.pw << "x" << c.ph;
    }
}

struct ReportedCase {
    int pw, ph;
    double density;  // 0: chosen from the width
    double width, height, chosen;
    int underSize;
};

TEST(Config, ReportedAreaIsThePixelsOverTheDensity) {
    // With density 0 the width chooses: 479 pixels get 1, while 480 get 1.5 and so report 480 /
    // 1.5 = 320 by 533.333.
    const ReportedCase cases[] = {
        {640, 960, 0, 320, 480, 2, 1},       {640, 1136, 0, 320, 568, 2, 1},
        {750, 1334, 0, 375, 667, 2, 0},      {1080, 1920, 0, 360, 640, 3, 0},
        {1242, 2688, 0, 414, 896, 3, 0},     {1536, 2048, 2, 768, 1024, 2, 0},
        {1436, 2560, 4, 359, 640, 4, 1},     {1440, 2560, 4, 360, 640, 4, 0},
        {1436, 2560, 0, 359, 640, 4, 1},     {479, 800, 0, 479, 800, 1, 0},
        {480, 800, 0, 320, 533.333, 1.5, 1}, {1280, 2000, 0, 320, 500, 4, 1},
    };
    for (const auto& c : cases) {
        auto area = reportedAreaFor(c.pw, c.ph, c.density);
        EXPECT_NEAR(area.width, c.width, 0.001) << c.pw << "x" << c.ph;
        EXPECT_NEAR(area.height, c.height, 0.001) << c.pw << "x" << c.ph;
        EXPECT_EQ(area.density, c.chosen) << c.pw << "x" << c.ph;
        EXPECT_EQ(underSizeFor(area.width), c.underSize) << c.pw << "x" << c.ph;
    }
}

TEST(Config, StatusBarHeightPerPlatformAndShape) {
    EXPECT_EQ(statusBarHeightFor("android", 1080, 1920), 24);
    EXPECT_EQ(statusBarHeightFor("ios", 750, 1334), 20);
    // The taller shape decides here: 2688 / 1242 is about 2.16, against 1.78 for the 20-point
    // case.
    EXPECT_EQ(statusBarHeightFor("ios", 1242, 2688), 44);
}

TEST(Config, UnderSizeIsSetBelow360) {
    EXPECT_EQ(underSizeFor(359), 1);
    EXPECT_EQ(underSizeFor(360), 0);
}

}  // namespace app
