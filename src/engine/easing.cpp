// Standard easing curves (Penner's equations, normalised to t in 0..1).
#include "engine/easing.h"

#include <cmath>

namespace engine::easing {

namespace {
// Computes eased progress with stateless functions that share one signature, so callers can hold
// any of them as an Easing pointer. The input is not clamped in general; only the exponential and
// elastic curves treat values past an end specially. The back and elastic curves leave the range 0
// to 1 on the way, so users must accept such values.
constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;
}  // namespace

double linear(double t) { return t; }
double inSine(double t) { return 1 - std::cos(t * kPi / 2); }
double outSine(double t) { return std::sin(t * kPi / 2); }
double inOutSine(double t) { return -(std::cos(kPi * t) - 1) / 2; }
double inQuad(double t) { return t * t; }
double outQuad(double t) { return 1 - (1 - t) * (1 - t); }
double inOutQuad(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }
double outQuart(double t) { return 1 - std::pow(1 - t, 4); }
// Without the special case the curve would start at 2^-10, about 0.001, instead of 0.
double inExpo(double t) { return t <= 0 ? 0 : std::pow(2, 10 * t - 10); }
double outExpo(double t) { return t >= 1 ? 1 : 1 - std::pow(2, -10 * t); }
// Dips below 0 before rising, to about -0.1 near t = 0.42.
double inBack(double t) { return (kBack + 1) * t * t * t - kBack * t * t; }
double outBack(double t) {
    double u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
double outElastic(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * (2 * kPi / 3)) + 1;
}
double outBounce(double t) {
    constexpr double n = 7.5625, d = 2.75;
    // Four parabolas meet at height 1. The second, for example, is centred on 1.5 / d, where it
    // falls to 0.75, and is back at 1 when t reaches 2 / d.
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

}  // namespace engine::easing
