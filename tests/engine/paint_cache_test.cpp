// The budget of kept pixels: least recently shown out first, nothing larger than the whole
// budget, pixels not shown for a while freed, and a cache that goes leaves the count.
#include "engine/paint_cache.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Pixels reduced to a byte count: the budget reads it through bytes() and frees it through
// releasePixels(), so a test sees from held alone whether a cache was let go (0) or kept.
struct FakePixels final : PaintCache {
    explicit FakePixels(size_t size) : held(size) {}
    size_t bytes() const override { return held; }
    void releasePixels() override { held = 0; }
    size_t held;
};

TEST(PaintCacheBudgetTest, LeastRecentlyShownGoFirstWhenFull) {
    PaintCacheBudget budget(300);
    FakePixels a(100), b(100), c(100), d(100);
    budget.beginFrame();
    ASSERT_TRUE(budget.use(a));
    ASSERT_TRUE(budget.use(b));
    ASSERT_TRUE(budget.use(c));
    EXPECT_EQ(budget.used(), 300u);
    ASSERT_TRUE(budget.use(a));  // shown again: b is now the least recent
    // The budget is exactly full at 300, so the 100 of d fit only once the 100 of b are released,
    // and the total comes back to 300.
    ASSERT_TRUE(budget.use(d));
    EXPECT_EQ(budget.used(), 300u);
    EXPECT_EQ(a.held, 100u);
    EXPECT_EQ(b.held, 0u);
    EXPECT_EQ(c.held, 100u);
    EXPECT_EQ(d.held, 100u);
}

TEST(PaintCacheBudgetTest, PixelsLargerThanTheBudgetAreNotKept) {
    PaintCacheBudget budget(300);
    // Either side of the limit: 300 of 300 is kept, 301 is refused and its own pixels are
    // released.
    FakePixels small(300), large(301);
    ASSERT_TRUE(budget.use(small));
    EXPECT_FALSE(budget.use(large));
    EXPECT_EQ(large.held, 0u);
    EXPECT_EQ(small.held, 300u) << "nothing freed for what does not fit";
    EXPECT_EQ(budget.used(), 300u);
}

TEST(PaintCacheBudgetTest, PixelsNotShownForAWhileAreFreed) {
    PaintCacheBudget budget(1000);
    FakePixels still(100), shown(100);
    budget.beginFrame();
    budget.use(still);
    budget.use(shown);
    budget.endFrame();
    // still was last used in the frame before this loop, which adds kFramesUnshown - 1 frames
    // without it; the single frame after the loop reaches the limit.
    for (uint64_t frame = 1; frame < PaintCacheBudget::kFramesUnshown; ++frame) {
        budget.beginFrame();
        budget.use(shown);
        budget.endFrame();
    }
    EXPECT_EQ(still.held, 100u) << "unshown one frame short of the limit";
    budget.beginFrame();
    budget.use(shown);
    budget.endFrame();
    EXPECT_EQ(still.held, 0u);
    EXPECT_EQ(shown.held, 100u);
    EXPECT_EQ(budget.used(), 100u);
}

TEST(PaintCacheBudgetTest, CachesThatGoLeaveTheCountAndMayOutliveTheBudget) {
    auto budget = std::make_unique<PaintCacheBudget>(1000);
    FakePixels outliving(100);
    {
        FakePixels gone(200);
        budget->use(gone);
        budget->use(outliving);
        EXPECT_EQ(budget->used(), 300u);
    }
    EXPECT_EQ(budget->used(), 100u);
    // Ends the budget while outliving is still counted in it, the reverse of the order in which
    // the locals would go.
    budget.reset();
    EXPECT_EQ(outliving.held, 100u);
}

}  // namespace
}  // namespace engine
