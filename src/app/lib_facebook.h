// The Facebook login service as the sign-in screens reach it; start-up installs it before
// anything runs.
#pragma once
#include "services/facebook.h"

namespace app {

services::FacebookLogin& facebook();
void setFacebook(services::FacebookLogin* service);

}  // namespace app
