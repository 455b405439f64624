// `codecolor`: a colour from its hexadecimal RGB text, as the theme colours are given.
#pragma once
#include <string>

#include "engine/color.h"

namespace app {

// Malformed text gives opaque black, and one console line naming it.
engine::Color codecolor(const std::string& hex);

}  // namespace app
