// The app's own driver commands: state (an app-state field) and push (a notification).
#pragma once
#include "engine/forward.h"
#include "services/forward.h"

namespace app {

void addDriverCommands(engine::Driver& driver, services::LocalPushService& push);

}  // namespace app
