// Easing curves at their start, middle and end.
#include "engine/easing.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct EasingCase {
    const char* name;
    Easing curve;
    double atHalf;
};

// Values at 0.5 worked out by hand from each curve's formula.
const EasingCase kCases[] = {
    {"linear", easing::linear, 0.5},
    {"inSine", easing::inSine, 0.29289321881345248},    // 1 - cos(pi/4)
    {"outSine", easing::outSine, 0.70710678118654752},  // sin(pi/4)
    {"inOutSine", easing::inOutSine, 0.5},
    {"inQuad", easing::inQuad, 0.25},
    {"outQuad", easing::outQuad, 0.75},
    {"inOutQuad", easing::inOutQuad, 0.5},
    {"outQuart", easing::outQuart, 0.9375},        // 1 - 0.5^4
    {"inExpo", easing::inExpo, 0.03125},           // 2^-5
    {"outExpo", easing::outExpo, 0.96875},         // 1 - 2^-5
    {"inBack", easing::inBack, -0.0876975},        // 2.70158/8 - 1.70158/4
    {"outBack", easing::outBack, 1.0876975},       // overshoots the end
    {"outElastic", easing::outElastic, 1.015625},  // 1 + 2^-5 * sin(5pi/6)
    {"outBounce", easing::outBounce, 0.765625},    // second bounce, 7.5625/484 + 0.75
};

TEST(EasingTest, EveryCurveStartsAtZeroPassesItsMidpointAndEndsAtOne) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve(0.0), 0.0, 1e-12);
        EXPECT_NEAR(c.curve(0.5), c.atHalf, 1e-9);
        EXPECT_NEAR(c.curve(1.0), 1.0, 1e-12);
    }
}

}  // namespace
}  // namespace engine
