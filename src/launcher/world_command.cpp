// The embedded world under the driver.
#include "world_command.h"

#include "embedded_world.h"

namespace launcher {

namespace {

using nlohmann::json;

// Answers one JSON command by querying, stopping or restarting the embedded world, always with an
// object whose "ok" tells success. Contradictory or impossible requests are refused before
// anything is stopped or started. A successful start falls through to the same settings answer
// that a plain query gets.
json failed(const std::string& why) { return json{{"ok", false}, {"error", why}}; }

// Just a JSON true counts: {"stop": 1} reads as unset and ends as a settings query. The contains
// check must come first, since indexing a const object by a missing key is undefined.
bool flag(const json& cmd, const char* name) { return cmd.contains(name) && cmd[name] == true; }

}  // namespace

json worldCommand(const json& cmd, engine::Runtime& runtime, const std::string& worldDir,
                  const std::map<std::string, std::string>& settings) {
    if (settings.empty()) return failed("no embedded world (started with --config)");
    const bool stop = flag(cmd, "stop"), start = flag(cmd, "start");
    if (stop && start) return failed("world takes \"stop\": true or \"start\": true, not both");
    if (stop) {
        if (!embeddedWorldRunning()) return failed("the embedded world is not running");
        stopEmbeddedWorld();
        return json{{"ok", true}};
    }
    if (start) {
        if (embeddedWorldRunning()) return failed("the embedded world is already running");
        std::string error;
        auto values = startEmbeddedWorld(runtime, worldDir, error);
        if (!values) return failed("the embedded world did not start again: " + error);
        // The app keeps the addresses it started with; a world elsewhere is lost to it.
        if (*values != settings) {
            stopEmbeddedWorld();
            return failed(
                "the embedded world came back with other settings (a port was taken); it is stopped");
        }
    }
    if (!embeddedWorldRunning()) return failed("the embedded world is not running");
    // Whoever asks for its settings is about to talk to it: it serves from now on.
    std::string error;
    if (!serveEmbeddedWorld(runtime, error)) return failed("the embedded world did not start: " + error);
    return json{{"ok", true}, {"world", settings}};
}

}  // namespace launcher
