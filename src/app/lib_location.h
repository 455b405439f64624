// The location service as the screens reach it; start-up installs it before anything runs.
#pragma once
#include "services/location.h"

namespace app {

services::LocationService& location();
void setLocation(services::LocationService* service);

}  // namespace app
