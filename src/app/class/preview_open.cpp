// Opening the payment preview.
#include "class/preview_open.h"

#include "class/machine_record.h"
#include "class/previewAsset.h"
#include "engine/console.h"
#include "lib_console.h"

namespace app {

// Logs the mode and the record's asset id first, then hands record and mode unchanged to
// `previewAsset().create`, which does the opening.
void openPaymentPreview(const nlohmann::json& record, int mode) {
    console().print("previewAsset mode=" + std::to_string(mode) +
                    " asset=" + recordShown(record, "asset_id"));
    previewAsset().create(record, mode);
}

}  // namespace app
