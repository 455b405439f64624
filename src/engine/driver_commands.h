// Private to the driver: the engine's command groups, one per file, and the readers of command
// fields they share.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/forward.h"

namespace engine {

namespace drive {

// Bad input to a command: the message becomes the answer's "error".
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void addWaitCommands(Driver& driver, Runtime& rt);   // advance, waitFor
void addQueryCommands(Driver& driver, Runtime& rt);  // scene, texts, tree, fields, alerts, ...
void addInputCommands(Driver& driver, Runtime& rt);  // tap, drag, type, answer, event, key
void addPhotoCommands(Driver& driver, Runtime& rt);  // photo

// Runs one frame, so that what an input command started is dispatched and drawn.
void runFrame(Runtime& rt);
// One frame of the driver's own stepping, in virtual ms.
constexpr int64_t kFrameMs = 16;

// Field readers: each throws a CommandError naming the field when it is missing or of the
// wrong type.
std::string stringField(const nlohmann::json& command, const char* key);
double numberField(const nlohmann::json& command, const char* key);  // finite
int intField(const nlohmann::json& command, const char* key);
bool boolField(const nlohmann::json& command, const char* key, bool fallback);
// A duration in virtual ms, 0 to a day (a longer one would keep the driver busy for minutes).
int64_t durationField(const nlohmann::json& command, const char* key);

}  // namespace drive
}  // namespace engine
