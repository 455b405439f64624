// The process-wide runtime and HTTP hooks.
#include "lib_runtime.h"

#include <stdexcept>

namespace app {

namespace {
// Keeps two independent borrowed pointers, the engine runtime and the HTTP client, each with its
// own setter. `rt()` and `http()` throw `std::logic_error` while theirs is null, so installing one
// does not make the other usable.
engine::Runtime* g_runtime = nullptr;
engine::HttpClient* g_http = nullptr;
}  // namespace

engine::Runtime& rt() {
    if (!g_runtime) throw std::logic_error("the runtime is used before start-up installed it");
    return *g_runtime;
}

void setRuntime(engine::Runtime* runtime) { g_runtime = runtime; }

}  // namespace app

namespace app {

engine::HttpClient& http() {
    if (!g_http) throw std::logic_error("the HTTP client is used before start-up installed it");
    return *g_http;
}

void setHttp(engine::HttpClient* client) { g_http = client; }

}  // namespace app
