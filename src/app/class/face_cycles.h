// What the app knows of each machine's running cycle, by channel, across dashboard reloads: the
// end of the countdown and the phase row it reached. A face rebuilt by a reload continues a
// countdown that is still right instead of starting it over, and "finished" is told once.
#pragma once
#include <optional>
#include <string>

namespace app {

struct SeenCycle {
    double end = 0;  // start + duration, seconds since 1970
    int row = 2;     // the phase row highlighted last
};

std::optional<SeenCycle> seenCycle(const std::string& channel);
void rememberCycle(const std::string& channel, SeenCycle cycle);
// The cycle is over (finished, paused, lost power); true when one was remembered.
bool forgetCycle(const std::string& channel);
// Two ends closer than a second are the same cycle (the machine reports whole seconds).
bool sameEnd(double a, double b);

}  // namespace app
