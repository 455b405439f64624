// The embedded world: the simulated back-end and services on free loopback ports, on the app's
// own clock, for a newcomer's first run and for scenario tests.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/forward.h"

namespace launcher {

std::optional<std::map<std::string, std::string>> startEmbeddedWorld(engine::Runtime& rt,
                                                                     const std::string& dataDir,
                                                                     std::string& error);
// Among its settings, the key of its operator endpoints: the driver's `world` command answers
// it, the app's own settings never hold it.
extern const char* const kOperatorKeySetting;

// Stops it (before the runtime whose clock it uses goes); it can be started again.
void stopEmbeddedWorld();
bool embeddedWorldRunning();
// The long-polls it holds for one device: the subscribe polls of its real-time subscriber `uuid`
// and the push poll of `pushId`; 0 when it is not running.
size_t embeddedWorldHeldPolls(const std::string& uuid, const std::string& pushId);
// The requests it holds unanswered by an operator's `hang` fault; 0 when it is not running.
size_t embeddedWorldHungRequests();

}  // namespace launcher
