// The app's own driver commands: state (an app-state field), push (a notification) and scan (an
// answer to the open QR scanner).
#pragma once

namespace engine { class Driver; }
namespace services {
class LocalPushService;
class HeadlessQrScanner;
}

namespace app {

void addDriverCommands(engine::Driver& driver, services::LocalPushService& push,
                       services::HeadlessQrScanner& scanner);

}  // namespace app
