// The engine runtime and the HTTP client as every module reaches them; start-up installs them
// before anything runs.
#pragma once
#include "engine/forward.h"

namespace app {

engine::Runtime& rt();
void setRuntime(engine::Runtime* runtime);
// The HTTP client every request and download goes through.
engine::HttpClient& http();
void setHttp(engine::HttpClient* client);

}  // namespace app
