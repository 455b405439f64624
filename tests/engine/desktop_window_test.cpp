// The desktop window: its size on the screen, the painted canvas, and mouse, keys and window
// events turned into the runtime's touches and system events.
#include <QScreen>
#include <QTest>

#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "engine/desktop/window_fit.h"

namespace engine {
namespace {

// Checks how the window is sized and how it passes input to the runtime. The first test covers the
// pure scale calculation; the others use the live window from the fixture, sending Qt events to
// its widget and comparing what the runtime's listeners receive, or grabbing the widget's pixels.
// Touches wait in a queue until frame() runs, whereas key and system events are expected without
// one.
TEST(WindowFit, ScalesTheDeviceDownToTheDesktopButNeverUp) {
    struct Case {
        int availableWidth, availableHeight;
        double scale;
    };
    // The smaller of the two ratios wins, kept between 0.1 and 1. For 1280 x 1024 the width allows
    // 1216 / 750, about 1.62, but the height only 960 / 1334, about 0.72. With no desktop the
    // ratios are negative and 0.1 takes over.
    const Case cases[] = {
        {3000, 3000, 1.0},                   // room to spare: device pixels one to one
        {1280, 1024, (1024.0 - 64) / 1334},  // height decides, less the margin
        {600, 2000, (600.0 - 64) / 750},     // width decides
        {0, 0, 0.1},                         // no desktop reported: still a usable window
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(fitScale(750, 1334, c.availableWidth, c.availableHeight), c.scale)
            << c.availableWidth << "x" << c.availableHeight;
    // A device width of zero gives scale 1 instead of a division by zero.
    EXPECT_DOUBLE_EQ(fitScale(0, 1334, 1280, 1024), 1.0);
}

using DesktopWindowTest = DesktopTest;

TEST_F(DesktopWindowTest, IsAPhoneShapedFixedWindowThatFitsTheScreen) {
    QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The expected scale is worked out from the real screen, so the test does not rely on a
    // particular screen size.
    EXPECT_DOUBLE_EQ(window.windowScale(), fitScale(750, 1334, available.width(), available.height()));
    EXPECT_LE(window.windowScale(), 1.0);
    EXPECT_EQ(view().windowTitle(), "Frothly");
    QSize size(qRound(750 * window.windowScale()), qRound(1334 * window.windowScale()));
    EXPECT_EQ(view().size(), size);
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(view().minimumSize(), size);
    EXPECT_EQ(view().maximumSize(), size);
}

TEST_F(DesktopWindowTest, CanvasShowsTheStageAfterEveryFrameThatChangedIt) {
    auto rect = addRect(20, 40, 100, 100);
    rect->setFillColor({1, 0, 0, 1});
    frame();
    // The rectangle spans 20 to 120 across and 40 to 140 down. (70, 90) is its centre, far from
    // edges that scaling could blur, and (200, 300) lies well outside.
    QPoint inside = toWidget(70, 90), outside = toWidget(200, 300);
    EXPECT_EQ(view().grab().toImage().pixelColor(inside), QColor(Qt::red));
    EXPECT_EQ(view().grab().toImage().pixelColor(outside), QColor(Qt::black));

    rect->setFillColor({0, 0, 1, 1});
    frame();
    EXPECT_EQ(view().grab().toImage().pixelColor(inside), QColor(Qt::blue));
}

struct Touch {
    TouchPhase phase;
    Point pos;
};

TEST_F(DesktopWindowTest, MouseButtonQueuesTouchesAtTheContentPointUnderIt) {
    std::vector<Touch> touches;
    // Covers the whole 375 x 667 stage, so a touch anywhere in the window reaches this listener.
    auto pad = addRect(0, 0, 375, 667);
    pad->setTouchListener([&](const TouchEvent& e) {
        touches.push_back({e.phase, e.pos});
        return true;
    });
    QTest::mousePress(&view(), Qt::RightButton, {}, QPoint(50, 50));  // only the left button touches
    QTest::mouseRelease(&view(), Qt::RightButton, {}, QPoint(50, 50));
    QTest::mousePress(&view(), Qt::LeftButton, {}, QPoint(100, 200));
    QTest::mouseMove(&view(), QPoint(130, 260));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, QPoint(130, 260));
    frame();

    ASSERT_EQ(touches.size(), 3u);
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    const QPoint pixels[] = {{100, 200}, {130, 260}, {130, 260}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(touches[i].phase, phases[i]) << i;
        // Window pixels divided by unit() give content units. At a window scale of 0.72 the unit
        // is 2 * 0.72 = 1.44, so pixel 100 lands at about 69.4.
        EXPECT_NEAR(touches[i].pos.x, pixels[i].x() / unit(), 1e-9) << i;
        EXPECT_NEAR(touches[i].pos.y, pixels[i].y() / unit(), 1e-9) << i;
    }
}

TEST_F(DesktopWindowTest, KeysReachTheAppByTheirPhoneNamesDownThenUp) {
    std::vector<std::string> keys;
    rt.system().addKeyListener([&](const KeyEvent& e) {
        keys.push_back(e.keyName + " " + e.phase);
        return true;
    });
    struct Case {
        Qt::Key key;
        std::string name;  // empty: the app hears nothing
    };
    const Case cases[] = {
        {Qt::Key_Escape, "back"},          {Qt::Key_A, "a"},   {Qt::Key_7, "7"},   {Qt::Key_Return, "enter"},
        {Qt::Key_Backspace, "deleteBack"}, {Qt::Key_F5, "f5"}, {Qt::Key_Shift, ""}};
    for (const auto& c : cases) {
        // Cleared for each case, so that Shift, which has no name, is checked against an empty
        // list.
        keys.clear();
        QTest::keyClick(&view(), c.key);
        std::vector<std::string> expected;
        if (!c.name.empty()) expected = {c.name + " down", c.name + " up"};
        EXPECT_EQ(keys, expected) << c.name;
    }
}

TEST_F(DesktopWindowTest, HeldKeyIsOnePressNotARepeat) {
    int downs = 0;
    rt.system().addKeyListener([&](const KeyEvent& e) {
        downs += e.phase == "down";
        return true;
    });
    QTest::sendKeyEvent(QTest::KeyAction::Press, &view(), Qt::Key_Escape, QString(), Qt::NoModifier);
    // The last argument marks the event as an auto-repeat. No release is sent in between, so Qt
    // sees the key as still held.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&view(), &repeat);
    EXPECT_EQ(downs, 1);
}

TEST_F(DesktopWindowTest, MinimisingSuspendsRestoringResumesAndClosingExits) {
    std::vector<std::string> events;
    rt.system().addSystemListener([&](const SystemEvent& e) { events.push_back(e.type); });
    view().setWindowState(Qt::WindowMinimized);
    view().setWindowState(Qt::WindowMinimized);  // already there: nothing new
    view().setWindowState(Qt::WindowNoState);
    view().close();
    // Comparing the whole list also proves that the repeated minimise added no second suspend.
    EXPECT_EQ(events,
              (std::vector<std::string>{"applicationSuspend", "applicationResume", "applicationExit"}));
}

}  // namespace
}  // namespace engine
