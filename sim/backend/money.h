// Money moves in satang inside the back-end and goes out as baht numbers: whole baht as JSON
// integers, anything else with its two decimals.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>

namespace sim::backend {

inline constexpr int64_t kSatangPerBaht = 100;

inline nlohmann::json baht(int64_t satang) {
    if (satang % kSatangPerBaht == 0) return satang / kSatangPerBaht;
    return static_cast<double>(satang) / kSatangPerBaht;
}

}  // namespace sim::backend
