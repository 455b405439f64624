// Content area, screen class and narrow-screen flag from the device's pixels.
#include <gtest/gtest.h>

#include "config.h"

namespace app {

struct ResoCase {
    int pw, ph, reso;
};

TEST(Config, ResoClassifiesDevicePixelSizes) {
    const ResoCase cases[] = {
        {640, 960, 1}, {640, 1136, 2}, {750, 1136, 7}, {750, 1334, 3},
        {1080, 1920, 4}, {1440, 2560, 5}, {1200, 1920, 6}, {640, 961, 7}, {750, 1335, 4},
        {1080, 1921, 5}, {1199, 1920, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(resoFor(c.pw, c.ph), c.reso) << c.pw << "x" << c.ph;
}

struct AreaCase {
    int pw, ph, width, height;
};

TEST(Config, ContentAreaFollowsTheAspect) {
    const AreaCase cases[] = {
        {1080, 2160, 320, 640}, {1536, 2048, 360, 480}, {1080, 1920, 320, 569},
        {640, 960, 320, 480}, {750, 1334, 320, 570},
    };
    for (const auto& c : cases) {
        auto area = contentAreaFor(c.pw, c.ph);
        EXPECT_EQ(area.width, c.width) << c.pw << "x" << c.ph;
        EXPECT_EQ(area.height, c.height) << c.pw << "x" << c.ph;
    }
}

TEST(Config, StatusBarHeightPerPlatformAndShape) {
    EXPECT_NEAR(statusBarHeightFor("android", 1080, 1920, 320), 21.33, 0.01);
    EXPECT_NEAR(statusBarHeightFor("ios", 750, 1334, 320), 17.07, 0.01);
    EXPECT_NEAR(statusBarHeightFor("ios", 1125, 2436, 320), 37.55, 0.01);
}

TEST(Config, UnderSizeIsSetBelow360) {
    EXPECT_EQ(underSizeFor(359), 1);
    EXPECT_EQ(underSizeFor(360), 0);
}

}  // namespace app
