// The `wrong-types` fault's change to an answer: the fields a client reads, with the types it
// does not expect.
#pragma once
#include <nlohmann/json.hpp>

namespace sim::faults {

// Keeps `Status` and `Message`; elsewhere numbers become text, lists become objects keyed by
// position, and records below the first level of `ResultValues` (or `ResultValues` itself when
// it is a record) become null.
nlohmann::json withWrongTypes(const nlohmann::json& answer);

}  // namespace sim::faults
