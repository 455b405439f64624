// Start-up: fills the app state, opens the store, classifies the screen, reads the language,
// starts push and one location fix, shows the splash for 1000 ms and hands over to `landing`.
#pragma once
#include <memory>

#include "settings.h"
#include "world_link.h"

namespace engine {
class Runtime;
class HttpClient;
}
namespace services {
class PushService;
class FacebookLogin;
class LocationService;
class QrScanner;
class SecureStore;
}

namespace app {

// The outside services start-up wires; they must outlive the runtime's use of them.
struct StartServices {
    services::PushService& push;
    services::FacebookLogin& facebook;
    services::LocationService& location;
    services::SecureStore& secureStore;
    services::QrScanner& scanner;
    engine::HttpClient& http;
};

// Runs the start-up order once, before the first frame.
void startUp(engine::Runtime& rt, const Settings& settings, StartServices services);

// The whole program: command line, configuration, platform, start-up and the loop. Without a
// configuration file the world started through `world` supplies the settings.
int runProgram(int argc, char** argv, const WorldLink& world);

}  // namespace app
