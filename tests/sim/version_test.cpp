// App versions compare part by part as numbers.
#include "sim/backend/version.h"
#include <gtest/gtest.h>

using sim::backend::versionBelow;

// Checks versionBelow() against a table: 29 is below 300 because parts compare as numbers, a
// missing part counts as 0, so "1.0" equals "1.0.0", and "x.y" still ranks below "0.0.1".
TEST(Version, ComparesEachPartAsANumber) {
    struct Case {
        const char* version;
        const char* minimum;
        bool below;
    };
    const Case cases[] = {
        {"1.0.29", "1.0.300", true}, {"1.0.300", "1.0.300", false}, {"1.0.301", "1.0.300", false},
        {"1.0", "1.0.1", true},      {"1.0", "1.0.0", false},       {"0.9.999", "1.0.0", true},
        {"2", "1.9.9", false},       {"x.y", "0.0.1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionBelow(c.version, c.minimum), c.below) << c.version << " < " << c.minimum;
}
