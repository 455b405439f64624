// Declarations of the services' types, for headers that only name them.
#pragma once

namespace services {

struct FacebookEvent;
class FacebookLogin;
class HeadlessQrScanner;
class LocalPushService;
class LocationService;
class PushService;
class QrScanner;
class RealtimeClient;
class SecureStore;

}  // namespace services
