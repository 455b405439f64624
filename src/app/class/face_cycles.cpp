// The process-wide record of machine cycles the faces have seen running.
#include "class/face_cycles.h"

#include <cmath>
#include <map>

namespace app {

namespace {
std::map<std::string, SeenCycle>& cycles() {
    static std::map<std::string, SeenCycle> all;
    return all;
}
}  // namespace

std::optional<SeenCycle> seenCycle(const std::string& channel) {
    auto found = cycles().find(channel);
    if (found == cycles().end()) return std::nullopt;
    return found->second;
}

void rememberCycle(const std::string& channel, SeenCycle cycle) { cycles()[channel] = cycle; }

bool forgetCycle(const std::string& channel) { return cycles().erase(channel) > 0; }

bool sameEnd(double a, double b) { return std::fabs(a - b) < 1; }

}  // namespace app
