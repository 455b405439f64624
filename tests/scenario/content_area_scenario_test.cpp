// The content area as the driver reports it for phones and tablets: the device's pixels over its
// density, with the requested area beside it, and `underSize` following the reported width.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app_process.h"

using nlohmann::json;

// Starts the app once per device row, reads its figures through driver commands and compares them
// with the row. Every run uses the same data folder, so each app is told to quit and waited for
// before the next one starts.
TEST(ContentAreaScenario, DevicesReportTheirAdaptedAreaAndNarrowFlag) {
    struct Case {
        QString device;
        double width, height, density;
        int requestedWidth, requestedHeight, underSize;
    };
    // For 750x1334 at density 2 the content is 375 x 667. The requested width is 320, and its
    // height keeps the shape, rounded up: 667 * 320 / 375 = 569.17 gives 570. The 1436 and 1440
    // rows sit on both sides of the `underSize` limit: 359 sets it, 360 does not.
    const Case cases[] = {
        {"640x960", 320, 480, 2, 320, 480, 1},     {"640x1136", 320, 568, 2, 320, 568, 1},
        {"750x1334", 375, 667, 2, 320, 570, 0},    {"1080x1920", 360, 640, 3, 320, 569, 0},
        {"1242x2688", 414, 896, 3, 320, 693, 0},   {"1536x2048@2", 768, 1024, 2, 360, 480, 0},
        {"1436x2560@4", 359, 640, 4, 320, 571, 1}, {"1440x2560@4", 360, 640, 4, 320, 569, 0},
    };
    QTemporaryDir data;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        AppProcess app({"--headless", "--drive", "--data", data.path(), "--device", c.device});
        auto display = app.send({{"cmd", "display"}});
        ASSERT_EQ(display["ok"], true) << display.dump();
        EXPECT_NEAR(display["contentWidth"].get<double>(), c.width, 0.001);
        EXPECT_NEAR(display["contentHeight"].get<double>(), c.height, 0.001);
        EXPECT_EQ(display["density"], c.density);
        EXPECT_EQ(display["requestedWidth"], c.requestedWidth);
        EXPECT_EQ(display["requestedHeight"], c.requestedHeight);
        EXPECT_EQ(app.send({{"cmd", "state"}, {"field", "underSize"}})["value"], c.underSize);
        EXPECT_EQ(app.send({{"cmd", "quit"}})["ok"], true);
        EXPECT_TRUE(app.process().waitForFinished(10000));
    }
}
