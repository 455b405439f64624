// Small helpers every handler uses.
#include "sim/backend/context.h"
#include <cmath>
#include "sim/world/clock.h"

namespace sim::backend {

// Gives handlers the world's time in whole seconds, rounded down, and turns stored media paths
// into addresses and folders.
int64_t Context::now() const { return static_cast<int64_t>(std::floor(clock.wallSeconds())); }

std::string Context::mediaUrl(const std::string& relativePath) const {
    return apiBase + "media/" + relativePath;
}

std::string Context::pictureUrl(const std::string& stored) const {
    // An empty value stays empty instead of becoming the address of the bare media folder.
    if (stored.empty() || stored.rfind("http://", 0) == 0 || stored.rfind("https://", 0) == 0) return stored;
    return mediaUrl(stored);
}

QString Context::mediaDir() const { return config.dataDir + "/media"; }

}  // namespace sim::backend
