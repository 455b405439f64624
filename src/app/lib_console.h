// The app's console as every module reaches it: the runtime installs the engine's console at
// start-up; before that (and in tests that install none) lines go to a console of our own.
#pragma once
#include "engine/forward.h"

namespace app {

engine::Console& console();
// nullptr goes back to the app's own console. The installed console must outlive its use.
void setConsole(engine::Console* console);

}  // namespace app
