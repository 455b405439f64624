// The process-wide QR-code scanner.
#include "lib_scanner.h"

#include <stdexcept>

namespace app {

namespace {
// Keeps a borrowed pointer to the scanner, set by `setScanner`; `scanner()` throws
// `std::logic_error` while it is null.
services::QrScanner* g_scanner = nullptr;
}

services::QrScanner& scanner() {
    if (!g_scanner) throw std::logic_error("the QR scanner is used before start-up installed it");
    return *g_scanner;
}

void setScanner(services::QrScanner* service) { g_scanner = service; }

}  // namespace app
