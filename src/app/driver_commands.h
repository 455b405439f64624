// The app's own driver commands: state (an app-state field) and push (a notification).
#pragma once

namespace engine { class Driver; }
namespace services { class LocalPushService; }

namespace app {

void addDriverCommands(engine::Driver& driver, services::LocalPushService& push);

}  // namespace app
