// The process-wide location service.
#include "lib_location.h"

#include <stdexcept>

namespace app {

namespace {
// Keeps a borrowed pointer to the location service; `setLocation` replaces it, and `location()`
// throws rather than follow a null one.
services::LocationService* g_location = nullptr;
}

services::LocationService& location() {
    if (!g_location) throw std::logic_error("the location service is used before start-up installed it");
    return *g_location;
}

void setLocation(services::LocationService* service) { g_location = service; }

}  // namespace app
