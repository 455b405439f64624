// Distances between two positions.
#pragma once
#include <optional>
#include <string>

namespace app {

// Great-circle distance in metres (haversine on a sphere of 6367000 m); 0 when a coordinate is
// absent. Arguments in this order: latitude 1, latitude 2, longitude 1, longitude 2.
// This is `calculateDistance` with raw = true.
double calculateDistance(std::optional<double> lat1, std::optional<double> lat2, std::optional<double> lon1,
                         std::optional<double> lon2);
// `calculateDistance` with raw = false: the distance by `distantToUnit`, or "0" when a
// coordinate is absent.
std::string calculateDistanceText(std::optional<double> lat1, std::optional<double> lat2,
                                  std::optional<double> lon1, std::optional<double> lon2);
// Below 1000: metres to one decimal + " " + dict("meter"); from 1000: kilometres to one decimal
// + " " + dict("km"); negative: "". The unit is chosen before rounding (999.96 -> "1000 m").
std::string distantToUnit(double metres);

}  // namespace app
