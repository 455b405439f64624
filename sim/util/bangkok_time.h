// Dates as the operator's servers write them: Bangkok time (UTC+7, no daylight saving),
// "YYYY-MM-DD HH:MM:SS".
#pragma once
#include <cstdint>
#include <string>

namespace sim {

std::string bangkokTime(int64_t unixSeconds);

}  // namespace sim
