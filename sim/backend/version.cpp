// Dotted version parts compared left to right; missing parts count as 0.
#include "sim/backend/version.h"
#include <cstdlib>
#include <sstream>
#include <vector>

namespace sim::backend {
namespace {

// Splits two dotted versions into numbers and lets the first differing part decide. strtol stops
// at the first non-digit, so "29b" counts as 29.
std::vector<long> parts(const std::string& version) {
    std::vector<long> out;
    std::stringstream stream(version);
    std::string piece;
    while (std::getline(stream, piece, '.')) out.push_back(std::strtol(piece.c_str(), nullptr, 10));
    return out;
}

}  // namespace

bool versionBelow(const std::string& version, const std::string& minimum) {
    const auto a = parts(version);
    const auto b = parts(minimum);
    // Running to the longer length makes "1.2" equal to "1.2.0", which is not below, yet below
    // "1.2.1".
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const long x = i < a.size() ? a[i] : 0;
        const long y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y;
    }
    return false;
}

}  // namespace sim::backend
