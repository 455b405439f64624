// A colour as four fractions 0..1 (red, green, blue, alpha).
#pragma once
#include <optional>
#include <string_view>

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
};

// "#RRGGBB", "RRGGBB" or "#RRGGBBAA"; nothing when malformed.
std::optional<Color> colorFromHex(std::string_view hex);

}  // namespace engine
