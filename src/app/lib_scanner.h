// The QR-code scanner as the screens reach it; start-up installs it before anything runs.
#pragma once
#include "services/qr_scanner.h"

namespace app {

services::QrScanner& scanner();
void setScanner(services::QrScanner* service);

}  // namespace app
