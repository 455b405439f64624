// Great-circle distance, on the same sphere the app uses for its own distances.
#pragma once
#include <cmath>

namespace sim::backend {

inline double distanceKm(double lat1, double long1, double lat2, double long2) {
    constexpr double kEarthRadiusKm = 6367.0;
    constexpr double kRadians = M_PI / 180.0;
    const double a = std::pow(std::sin((lat1 - lat2) * kRadians / 2), 2) +
                     std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) *
                         std::pow(std::sin((long1 - long2) * kRadians / 2), 2);
    return kEarthRadiusKm * 2 * std::asin(std::min(1.0, std::sqrt(a)));
}

}  // namespace sim::backend
