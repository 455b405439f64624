// Leaving every machine channel the app subscribed to (listed in `myapp.connector`).
#pragma once
#include <functional>
#include <string>

namespace app {

// The machine link installs how one channel is left.
void setChannelLeaver(std::function<void(const std::string& channel)> leave);
// Writes "Unsubcribe all connector" and leaves every channel of `myapp.connector`; the map
// itself is left unchanged.
void unsubcribeAll();

}  // namespace app
