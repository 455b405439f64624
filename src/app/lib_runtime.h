// The engine runtime as every module reaches it; start-up installs it before anything runs.
#pragma once

namespace engine { class Runtime; }

namespace app {

engine::Runtime& rt();
void setRuntime(engine::Runtime* runtime);

}  // namespace app
