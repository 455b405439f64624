// Start-up: fills the app state, opens the store, classifies the screen, reads the language,
// starts push and one location fix, shows the splash for 1000 ms and hands over to `landing`.
#pragma once
#include <memory>

#include "engine/forward.h"
#include "services/forward.h"
#include "settings.h"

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

// The splash's picture among the resources, the one the first frame shows.
inline constexpr const char* kSplashPicture = "Default-568h@2x.png";

// Runs the start-up order once, before the first frame.
void startUp(engine::Runtime& rt, const Settings& settings, StartServices services);

}  // namespace app
