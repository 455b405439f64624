// The embedded world: the simulated back-end and services on free loopback ports, on the app's
// own clock, for a newcomer's first run and for scenario tests.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/forward.h"

namespace launcher {

using WorldSettings = std::map<std::string, std::string>;

// Reserves it (data folder, keys, ports bound) and answers its settings; its services start
// with `serveEmbeddedWorld`, so the app can start and paint its first frame before them.
std::optional<WorldSettings> reserveEmbeddedWorld(engine::Runtime& rt, const std::string& dataDir,
                                                  std::string& error);
// Starts the services of the reserved world, once, and has the app trust its authority; true when
// it serves. A world that cannot is stopped (the app's requests to it are refused then).
bool serveEmbeddedWorld(engine::Runtime& rt, std::string& error);
// Reserves and serves at once.
std::optional<WorldSettings> startEmbeddedWorld(engine::Runtime& rt, const std::string& dataDir,
                                                std::string& error);
// Among its settings, the key of its operator endpoints: the driver's `world` command answers
// it, the app's own settings never hold it.
extern const char* const kOperatorKeySetting;

// Stops it (before the runtime whose clock it uses goes); it can be started again.
void stopEmbeddedWorld();
// Reserved or serving.
bool embeddedWorldRunning();
// Reserved, its services not started yet.
bool embeddedWorldWaitingToServe();
// The long-polls it holds for one device: the subscribe polls of its real-time subscriber `uuid`
// and the push poll of `pushId`; 0 when it is not serving.
size_t embeddedWorldHeldPolls(const std::string& uuid, const std::string& pushId);
// The requests it holds unanswered by an operator's `hang` fault; 0 when it is not serving.
size_t embeddedWorldHungRequests();

}  // namespace launcher
