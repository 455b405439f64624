// Where the machine tiles and the dashboard's scan open the payment preview for a machine
// record: mode 1 pays at once (the code was scanned), mode 2 asks for a scan first.
#pragma once
#include <nlohmann/json.hpp>

namespace app {

// Until the preview exists this writes "previewAsset mode=" + mode + " asset=" + `asset_id` to
// the console and does nothing else.
void openPaymentPreview(const nlohmann::json& record, int mode);

}  // namespace app
