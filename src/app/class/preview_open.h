// Where the machine tiles and the dashboard's scan open the payment preview for a machine
// record: mode 1 pays at once (the code was scanned), mode 2 asks for a scan first.
#pragma once
#include <nlohmann/json.hpp>

namespace app {

// The card closes itself; the caller keeps nothing.
void openPaymentPreview(const nlohmann::json& record, int mode);

}  // namespace app
