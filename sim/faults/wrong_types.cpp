// Turning an answer's types into the wrong ones, deterministically.
#include "sim/faults/wrong_types.h"

namespace sim::faults {
namespace {

using nlohmann::json;

// depth 0: an element of a list (a record keeps its fields); deeper records become null.
json retype(const json& value, int depth) {
    if (value.is_number()) return value.dump();
    if (value.is_array()) {
        json keyed = json::object();
        for (size_t i = 0; i < value.size(); ++i) keyed[std::to_string(i)] = retype(value[i], depth);
        return keyed;
    }
    if (value.is_object()) {
        if (depth > 0) return nullptr;
        json record = json::object();
        for (const auto& [key, field] : value.items()) record[key] = retype(field, depth + 1);
        return record;
    }
    return value;
}

}  // namespace

json withWrongTypes(const json& answer) {
    if (!answer.is_object()) return retype(answer, 1);
    json out = json::object();
    for (const auto& [key, value] : answer.items()) {
        out[key] = (key == "Status" || key == "Message") ? value : retype(value, value.is_array() ? 0 : 1);
    }
    return out;
}

}  // namespace sim::faults
