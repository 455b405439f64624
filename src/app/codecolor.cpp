// Hex colour text to the engine's colour.
#include "codecolor.h"

#include "engine/console.h"
#include "lib_console.h"

namespace app {

engine::Color codecolor(const std::string& hex) {
    if (auto c = engine::colorFromHex(hex)) return *c;
    console().print("codecolor: \"" + hex + "\" is not a colour in #RRGGBB form; black used");
    return {0, 0, 0, 1};
}

}  // namespace app
