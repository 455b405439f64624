// The app's own driver commands: state (an app-state field), push (a notification) and scan (an
// answer to the open QR scanner).
#pragma once
#include "engine/forward.h"
#include "services/forward.h"

namespace app {

void addDriverCommands(engine::Driver& driver, services::LocalPushService& push,
                       services::HeadlessQrScanner& scanner);

}  // namespace app
