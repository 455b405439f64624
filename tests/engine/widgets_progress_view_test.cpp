// Progress bars: the fraction kept within 0..1 and the fill drawn as far as it goes.
#include "engine/widgets/progress_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "widgets_fixture.h"

namespace engine {
namespace {

using ProgressViewTest = WidgetTest;

TEST_F(ProgressViewTest, ProgressIsClampedToZeroToOne) {
    auto bar = ProgressView::create();
    struct Case {
        double in, kept;
    };
    const Case cases[] = {{0.3, 0.3}, {-0.5, 0}, {1.7, 1}, {0, 0}, {1, 1}, {NAN, 0}, {INFINITY, 0}};
    for (const auto& c : cases) {
        bar->setProgress(c.in);
        EXPECT_EQ(bar->progress(), c.kept) << c.in;
    }
}

TEST_F(ProgressViewTest, FillReachesAsFarAsTheProgress) {
    ProgressViewOptions o;
    o.width = 200;
    o.height = 10;
    auto bar = ProgressView::create(o);
    bar->setAnchor(0, 0);
    bar->setPosition(50, 50);
    rt.stage().scenes()->insert(bar);
    EXPECT_TRUE(near(pixel(60, 55), widget_style::kRim));  // empty at first
    bar->setProgress(0.5);
    EXPECT_TRUE(near(pixel(140, 55), widget_style::kTheme));
    EXPECT_TRUE(near(pixel(160, 55), widget_style::kRim));
}

}  // namespace
}  // namespace engine
