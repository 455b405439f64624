// The outside services start-up takes, as the stand-ins the desktop uses, for tests that run the
// whole start-up: a local push service, a Facebook login, a fixed location, a scripted back-end,
// an in-memory keychain (which stays across launches, as a real one does) and a headless QR
// scanner.
#pragma once
#include <memory>
#include <string>

#include "class/db.h"
#include "engine/http_fake.h"
#include "engine/runtime.h"
#include "main.h"
#include "services/facebook.h"
#include "services/location.h"
#include "services/push.h"
#include "services/qr_scanner.h"
#include "services/secure_store.h"

namespace app {

class StandInServices {
protected:
    void makeStandIns(engine::Runtime& rt, const std::string& deviceId,
                      services::FacebookIdentity facebookIdentity = {}) {
        push = std::make_unique<services::LocalPushService>(rt, deviceId);
        facebook = std::make_unique<services::LocalFacebookLogin>(rt, std::move(facebookIdentity));
        location = std::make_unique<services::FixedLocationService>(rt, std::pair{13.7, 100.5});
        http = std::make_unique<engine::FakeHttpClient>(rt);
    }
    StartServices standIns() { return {*push, *facebook, *location, secure, scanner, *http}; }
    // The store, then the services: all gone before the runtime they use.
    void releaseStandIns() {
        setDb(nullptr);
        http.reset();
        location.reset();
        facebook.reset();
        push.reset();
    }

    services::MemorySecureStore secure;
    services::HeadlessQrScanner scanner;
    std::unique_ptr<services::LocalPushService> push;
    std::unique_ptr<services::LocalFacebookLogin> facebook;
    std::unique_ptr<services::FixedLocationService> location;
    std::unique_ptr<engine::FakeHttpClient> http;
};

}  // namespace app
