// Key names as a phone reports them to the app, from desktop keys.
#pragma once
#include <string>

namespace engine {

// The name for a Qt key code: "back" for Escape (the Android back key), letters and digits as
// themselves, "enter", "space", "deleteBack" and the like; empty for keys a phone has no name for.
std::string keyNameOf(int qtKey);

}  // namespace engine
