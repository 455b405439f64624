// The process-wide console hook.
#include "lib_console.h"

#include "engine/console.h"

namespace app {
namespace {

// Holds one console pointer for the process; `console()` looks it up on each call and uses its own
// fallback while the pointer is null, so a later `setConsole` takes effect at once.
engine::Console*& installed() {
    static engine::Console* console = nullptr;
    return console;
}

}  // namespace

engine::Console& console() {
    static engine::Console fallback;
    engine::Console* c = installed();
    return c ? *c : fallback;
}

void setConsole(engine::Console* c) { installed() = c; }

}  // namespace app
