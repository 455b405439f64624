// Reading the fields of a driver command, with an error that names the field and what it needs.
#include <cmath>
#include <limits>

#include "engine/driver_commands.h"

namespace engine::drive {

using nlohmann::json;

namespace {
// These readers turn loosely typed members of a JSON command into checked C++ values, so a handler
// can use what it gets without testing it again. A reader of a required field first looks the key
// up, which throws when it is absent, then tests the JSON type and passes a mismatch to one shared
// thrower. boolField is the exception: an absent key yields the caller's fallback.
constexpr int64_t kMaxDurationMs = 24 * 60 * 60 * 1000;

// The reference points into `command`, so it must not outlive it.
const json& required(const json& command, const char* key) {
    auto it = command.find(key);
    if (it == command.end()) throw CommandError(std::string("missing field \"") + key + "\"");
    return *it;
}

[[noreturn]] void wrongType(const char* key, const std::string& what) {
    throw CommandError(std::string("field \"") + key + "\" must be " + what);
}
}  // namespace

std::string stringField(const json& command, const char* key) {
    const json& value = required(command, key);
    if (!value.is_string()) wrongType(key, "a string");
    return value.get<std::string>();
}

double numberField(const json& command, const char* key) {
    const json& value = required(command, key);
    if (!value.is_number() || !std::isfinite(value.get<double>())) wrongType(key, "a number");
    return value.get<double>();
}

int intField(const json& command, const char* key) {
    const json& value = required(command, key);
    double v = value.is_number() ? value.get<double>() : NAN;
    // A non-number becomes NAN, so the isfinite test rejects it too. 3.0 passes and 3.5 does not.
    // The limit on the absolute value keeps the cast below in range.
    if (!std::isfinite(v) || v != std::floor(v) || std::abs(v) > std::numeric_limits<int>::max())
        wrongType(key, "a whole number");
    return static_cast<int>(v);
}

bool boolField(const json& command, const char* key, bool fallback) {
    auto it = command.find(key);
    if (it == command.end()) return fallback;
    if (!it->is_boolean()) wrongType(key, "true or false");
    return it->get<bool>();
}

int64_t durationField(const json& command, const char* key) {
    const json& value = required(command, key);
    double v = value.is_number() ? value.get<double>() : NAN;
    // Written as a negated range test because every comparison with NAN is false, which makes a
    // non-number fail here as well.
    if (!(v >= 0 && v <= kMaxDurationMs))
        wrongType(key, "a number of milliseconds from 0 to " + std::to_string(kMaxDurationMs));
    // Fractions round to the nearest millisecond: 16.5 gives 17.
    return std::llround(v);
}

}  // namespace engine::drive
