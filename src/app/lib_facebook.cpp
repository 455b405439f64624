// The process-wide Facebook login service.
#include "lib_facebook.h"

#include <stdexcept>

namespace app {

namespace {
// Keeps a pointer to the login service without owning it: `setFacebook` stores it, and
// `facebook()` throws `std::logic_error` while it is null.
services::FacebookLogin* g_facebook = nullptr;
}

services::FacebookLogin& facebook() {
    if (!g_facebook)
        throw std::logic_error("the Facebook login service is used before start-up installed it");
    return *g_facebook;
}

void setFacebook(services::FacebookLogin* service) { g_facebook = service; }

}  // namespace app
