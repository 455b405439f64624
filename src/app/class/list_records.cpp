// One row per answer record.
#include "class/list_records.h"

#include "engine/widgets/table_view.h"

namespace app {

// Turns a back-end answer into table rows in array order; entries that are not objects get no row,
// so rows can be fewer than entries.
void showRecords(engine::TableView& list, const nlohmann::json& answer) {
    list.deleteAllRows();
    auto records = answer.find("ResultValues");
    if (records == answer.end() || !records->is_array()) return;
    for (const auto& record : *records)
        if (record.is_object()) list.insertRow({.params = record});
}

}  // namespace app
