// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1).
#pragma once
#include <functional>
#include <string_view>

namespace engine {

using Easing = double (*)(double t);

namespace easing {
double linear(double t);
double inSine(double t);
double outSine(double t);
double inOutSine(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double outQuart(double t);
double inExpo(double t);
double outExpo(double t);
double inBack(double t);
double outBack(double t);
double outElastic(double t);
double outBounce(double t);
}  // namespace easing

}  // namespace engine
