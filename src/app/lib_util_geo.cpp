// Great-circle distances and their display text.
#include "lib_util_geo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lib_language.h"
#include "lib_util_format.h"

namespace app {
namespace {

// Computes the haversine distance between two positions and turns metres into a short text with a
// translated unit. `calculateDistanceText` tests for absent coordinates itself, because
// `calculateDistance` gives 0 for them and `distantToUnit` would add a unit to that.
constexpr double kEarthRadiusM = 6367000;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

double calculateDistance(std::optional<double> lat1, std::optional<double> lat2, std::optional<double> lon1,
                         std::optional<double> lon2) {
    if (!lat1 || !lat2 || !lon1 || !lon2) return 0;
    double phi1 = radians(*lat1), phi2 = radians(*lat2);
    double dPhi = std::sin((phi1 - phi2) / 2);
    double dLambda = std::sin((radians(*lon1) - radians(*lon2)) / 2);
    double a = dPhi * dPhi + std::cos(phi1) * std::cos(phi2) * dLambda * dLambda;
    // Rounding can push the root just above 1 for points on opposite sides of the globe, where
    // `asin` would give NaN; the cap prevents that.
    return kEarthRadiusM * 2 * std::asin(std::min(1.0, std::sqrt(a)));
}

std::string calculateDistanceText(std::optional<double> lat1, std::optional<double> lat2,
                                  std::optional<double> lon1, std::optional<double> lon2) {
    if (!lat1 || !lat2 || !lon1 || !lon2) return "0";
    return distantToUnit(calculateDistance(lat1, lat2, lon1, lon2));
}

std::string distantToUnit(double metres) {
    if (!std::isfinite(metres) || metres < 0) return "";
    if (metres < 1000) return numberText(roundToFirstDecimal(metres)) + " " + dict("meter");
    // 1260 metres become 1.26, then floor(13.1) * 0.1, shown as "1.3" and the unit.
    return numberText(roundToFirstDecimal(metres / 1000)) + " " + dict("km");
}

}  // namespace app
