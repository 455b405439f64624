// Lists that show the records of a back-end answer: the answer's `ResultValues` become the rows.
#pragma once
#include <nlohmann/json.hpp>

#include "engine/forward.h"

namespace app {

// Replaces every row of `list` by one row per record of `answer`'s `ResultValues` (the record as
// the row's parameters); a missing or malformed list leaves it empty.
void showRecords(engine::TableView& list, const nlohmann::json& answer);

}  // namespace app
