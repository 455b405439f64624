// The process-wide runtime hook.
#include "lib_runtime.h"

#include <stdexcept>

namespace app {

namespace {
engine::Runtime* g_runtime = nullptr;
}

engine::Runtime& rt() {
    if (!g_runtime) throw std::logic_error("the runtime is used before start-up installed it");
    return *g_runtime;
}

void setRuntime(engine::Runtime* runtime) { g_runtime = runtime; }

}  // namespace app
