// unsubcribeAll over the installed machine link.
#include "lib_util_channels.h"

#include "class/myapp.h"
#include "engine/console.h"
#include "lib_console.h"

namespace app {

namespace {
// Leaves the channels listed in `myapp.connector` through a function installed with
// `setChannelLeaver`. While none is installed, each channel only gets a console line.
std::function<void(const std::string&)>& leaver() {
    static std::function<void(const std::string&)> leave;
    return leave;
}
}  // namespace

void setChannelLeaver(std::function<void(const std::string& channel)> leave) { leaver() = std::move(leave); }

void unsubcribeAll() {
    console().print("Unsubcribe all connector");
    // A copy, so that a call which installs another leaver does not destroy the function while it
    // runs.
    auto leave = leaver();
    auto channels = myapp.connector;  // leaving may change the map
    for (const auto& [assetId, channel] : channels) {
        if (leave) leave(channel);
        else console().print("No machine link to leave " + channel);
    }
}

}  // namespace app
